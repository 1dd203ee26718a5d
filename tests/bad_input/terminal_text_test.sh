#!/bin/sh
# agendo on a real terminal (tmux, 80x25) with texts that could steer it: a
# description holding a line feed, a carriage return and an escape sequence
# that sets the title shows them as glyphs in its own row; a note's lone
# carriage return ends its line, and the next line starts with the byte after
# it; a table name with such a sequence is echoed in caret form and sets no
# title either. In an
# ISO-8859-1 locale (made with localedef when the machine lacks one) the
# screen gets the code page characters that Latin-1 has as Latin-1 bytes and
# '?' for the others.
#
#   terminal_text_test.sh AGENDO MKAPPDB    exit 0 passed, 1 failed, 77 skipped
AGENDO="$1"
MKAPPDB="$2"
. "$(dirname "$0")/../support/tmux_session.sh"
tmux_required

cat > "$DIR/data.txt" <<'EOF'
appt | today | 9:00 | 60 | - | Line\nfeed\rreturn\x1b]2;HACKED\x07 end
appt | today | 10:00 | 60 | - | Latin \x81\x80\x9b and \xf0 end
appt | today | 10:30 | 30 | - | Noted | LONE
noteraw | LONE | lone\rtwo\r\r\nthree\r
appt | today | 11:00 | 60 | - | Last item
EOF
"$MKAPPDB" "$DIR/data.txt" "$DIR/data" >/dev/null || { echo "FAIL: mkappdb"; exit 1; }
title() { T display -p -t t '#{pane_title}'; }

start_session 80 25

# --- Organiser bytes on the full screen.
fresh
run "$AGENDO /C $DIR/data/APP.DB /N; echo status=\$?"
wait_for 'Last item' || fail "first page"
screen | grep -A4 -F 'Noted' | sed 's/ *$//' | tail -n 4 | tr '\n' '|' | grep -qxF '     lone|     two||     three|' ||
  fail "the note's lines at its carriage returns"
screen | grep -qF '09:00a - 10:00a Line◙feed♪return←]2;HACKED• end' || fail "glyphs of the description"
screen | grep -qF '10:00a - 11:00a Latin üÇ¢ and ≡ end' || fail "code page characters"
[ "$(title)" != HACKED ] || fail "a description set the terminal's title"
T send-keys -t t Escape
wait_for 'status=0' || fail "Esc did not end the run"
check_normal "after the report"

# --- A name from the command line in a message before the full screen.
fresh
run "$AGENDO /C \"\$(printf 'x\\033]2;OWNED\\007')\" </dev/null 2>&1 | grep -F 'Not Found'; echo pipe''d"
# (the quotes keep the command line itself from matching)
wait_for 'piped' || fail "the piped run did not end"
screen | grep -qF 'x^[]2;OWNED^G Not Found' || fail "caret form of the table name in a pipe"
fresh
# A short PATH keeps the places searched, listed after the error, to two rows.
run "PATH=/nonexistent $AGENDO /C \"\$(printf 'y\\033]2;OWNED\\007')\""
wait_for 'y^[]2;OWNED^G Not Found' || fail "caret form of the table name on the terminal"
[ "$(title)" != OWNED ] || fail "a table name set the terminal's title"
T send-keys -t t Escape
check_normal "after the error"

# --- ISO-8859-1: the bytes the terminal receives, caught by pipe-pane.
LOCALE=en_US.ISO-8859-1
if ! LC_ALL=$LOCALE locale charmap 2>/dev/null | grep -qx ISO-8859-1; then
  mkdir -p "$DIR/locales"
  if localedef -i en_US -f ISO-8859-1 "$DIR/locales/$LOCALE" >/dev/null 2>&1; then
    export LOCPATH="$DIR/locales"
  fi
fi
if LC_ALL=$LOCALE locale charmap 2>/dev/null | grep -qx ISO-8859-1; then
  fresh
  T pipe-pane -t t -o "cat > $DIR/latin1.out"
  # glibc keeps a LOCPATH locale's path for good; the leak checker of the
  # sanitizer build is told so (gcc's names the frame __argz_add_sep, clang's
  # argz_add_sep: the pattern matches both).
  echo 'leak:argz_add_sep' > "$DIR/lsan.supp"
  run "LSAN_OPTIONS=suppressions=$DIR/lsan.supp ${LOCPATH:+LOCPATH=$LOCPATH }LC_ALL=$LOCALE" \
    "$AGENDO /C $DIR/data/APP.DB; echo status=\$?"
  wait_for 'Last item' || fail "first page in ISO-8859-1"
  T send-keys -t t Escape
  wait_for 'status=0' || fail "Esc in ISO-8859-1"
  T pipe-pane -t t
  LC_ALL=C grep -qF "$(printf 'Latin \374\307\242 and ? end')" "$DIR/latin1.out" ||
    fail "Latin-1 bytes: $(LC_ALL=C grep -a 'Latin' "$DIR/latin1.out" | od -c | head -5)"
  LC_ALL=C grep -qF "$(printf '\303\274')" "$DIR/latin1.out" && fail "UTF-8 sent to a Latin-1 terminal"
  check_normal "after ISO-8859-1"
else
  echo "no ISO-8859-1 locale and localedef could not make one: that part skipped"
fi

finish
