/* The do-nothing program the start-up times of bench/run_bench.sh are set against. */
int main(void) { return 0; }
