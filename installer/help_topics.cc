/*
 * Supplies the help texts of the defaults form as one list that lives as long as the program. A
 * field in the form table carries a topic number, and the text with that number explains it.
 * RunInstaller hands the list to the help window before the form opens. The texts repeat limits
 * that the form table enforces, so the two have to be changed together.
 */
#include "installer/help_topics.h"

namespace agendo::installer {

// Bodies: at most 6 lines of 66 columns (the help window's inside); text
// between '~' marks stands out as a key, option or value. The topics of
// text fields end with the keys that edit them.
#define TEXT_KEYS "\nTyping replaces it; ~Left~, ~Right~, ~Home~, ~End~ edit it; ~Ctrl-Y~ clears."

// The list is built on the first call and shared by later ones; C++ makes that first construction
// safe even when threads race for it. Callers get a reference to constant data and need no copy.
const std::vector<console::HelpTopic>& HelpTopics() {
  // The numbers 1 to 18 are what the form table refers to, so renumbering a topic means changing
  // its fields too. Several fields may share one: the eight colour fields use 4, both printer
  // strings 5. TEXT_KEYS starts with a line break, so the body before it ends without one, and it
  // takes one of the six lines: topics 5 and 13 have five of their own and are full. The '~' marks
  // do not count as columns: the key line has 76 characters, ten of them marks, which leaves
  // exactly 66.
  static const std::vector<console::HelpTopic> topics = {
      {1, "Default Datafile Path & Filename",
       "The appointment table agendo reads when no ~/C~ option is given.\n"
       "A name without a directory is looked for in the current directory,\n"
       "then beside agendo, then along PATH. A '\\' is read as '/', and\n"
       "letter case need not match the file's spelling on disk." TEXT_KEYS},
      {2, "Default Days for Report",
       "How many days the report covers, from the begin date (today\n"
       "unless ~/B~ gives another), when neither ~/D~ nor ~/E~ is given.\n"
       "From 1 to 365."},
      {3, "Default Output Disk File Name Help",
       "The file the report is written to when ~/F~ is given without a\n"
       "file name. The report then goes to the file instead of the\n"
       "screen; with ~/P~ as well it is laid out in pages as for the\n"
       "printer." TEXT_KEYS},
      {4, "Default Screen Colors",
       "The colours of the report on the screen: day headings in the\n"
       "highlight colour, appointments in the standard colours, tasks,\n"
       "notes and reminders in their own colours, all on the standard\n"
       "background; prompts in the message colours. Step with ~Space~,\n"
       "~+~ and ~-~; the Color Samples window shows the result."},
      {5, "Print Initialization / Termination Strings",
       "Sent to the printer unchanged: the setup string before a printed\n"
       "report, the termination string after it (a form feed as shipped).\n"
       "Type ~Ctrl-P~ before a key to enter its control character, for\n"
       "example ~Ctrl-P Ctrl-L~ for a form feed or ~Ctrl-P Esc~ for Esc.\n"
       "Control characters show as their screen symbols." TEXT_KEYS},
      {6, "Default Print Page Length",
       "Lines on a printed page, page heading included. agendo breaks\n"
       "the page with a form feed after this many lines and starts the\n"
       "next one with a heading. ~0~ prints the report without page\n"
       "breaks. From 0 to 999."},
      {7, "Default Video Mode",
       "~On~: the report uses every row of the terminal instead of at\n"
       "most 25, so more of it shows at each pause. The ~/V~ option\n"
       "turns it on for one run."},
      {8, "Weekly Separators Option",
       "~On~: a separator line is printed between the weeks of the\n"
       "report. The ~/W~ option turns it on for one run; a search (~/S~)\n"
       "prints none."},
      {9, "Print Note Option",
       "~On~: the text of an appointment's note is printed under it.\n"
       "The ~/N~ option turns notes on for one run and may limit the\n"
       "number of note lines, ~/N 5~ for example."},
      {10, "Default Time Format",
       "How times are printed: ~Am/Pm~ as 09:00a and 02:30p, ~24 Hr~ as\n"
       "09:00 and 14:30."},
      {11, "Default ToDo/RTM Task File Location",
       "The Resident TaskManager task file whose tasks are merged into\n"
       "the report when tasks are included (~/T~ or Always Include Task\n"
       "File). ~SK2~ means no such file: only the ToDo rows of the\n"
       "appointment table are listed." TEXT_KEYS},
      {12, "Task Print Before/After Appointments",
       "Where a day's tasks stand in the report: ~BEFORE~ the day's\n"
       "appointments or ~AFTER~ them."},
      {13, "Reminder / Look Ahead Characters",
       "An appointment whose text holds the reminder character is also\n"
       "listed as a reminder at the end of the report, however early it\n"
       "is dated. One holding the look-ahead character is listed under\n"
       "\"Coming Up:\" when ~/L~ is given. Leave a character empty to\n"
       "collect no such items." TEXT_KEYS},
      {14, "Look Ahead Days",
       "How many days past the report's last day the look-ahead items\n"
       "(\"Coming Up:\", option ~/L~) reach. ~/L nnn~ overrides it for\n"
       "one run. From 1 to 365."},
      {15, "Print End Times",
       "~Y~: an appointment with a duration shows its end time after\n"
       "the start time, as in \"09:00a - 09:30a\". ~N~: start time only."},
      {16, "Always Include Task File",
       "~Y~: every report includes the tasks, as if ~/T~ were given:\n"
       "the ToDo rows of the appointment table and the tasks of the\n"
       "task file. ~N~: only with ~/T~."},
      {17, "Task Due Messages",
       "The labels printed in front of tasks: the Task Due message for\n"
       "a task due today or later, the Past Due message for a task whose\n"
       "date has passed. Up to 9 characters each." TEXT_KEYS},
      {18, "Paradox Sort Order",
       "The sort order the appointment table was created with: ~Ascii~,\n"
       "~Intl~, ~Nor/Dan~ or ~Swed/Fin~. It must match the table's own\n"
       "sort order; otherwise agendo stops with an error when it opens\n"
       "the table."},
  };
  // Ranges written out above mirror the form table: 1 to 365 for both day counts, 0 to 999 for the
  // page length, 9 characters for the due messages.
  return topics;
}

#undef TEXT_KEYS

}  // namespace agendo::installer
