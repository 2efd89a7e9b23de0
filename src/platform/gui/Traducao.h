#pragma once

// The toolkit's own texts (standard buttons, file and input dialogs) in Portuguese,
// and its dates and numbers written the Brazilian way.
namespace gui {

// First thing in the program, before the application object exists. The
// toolkit's file lists (the file chooser's "Data de modificação" column) write
// their dates the way the machine's environment says, not the default locale's
// way: unless the user chose a way of their own for dates (LC_ALL or LC_TIME is
// set), this makes them Brazilian. Only dates: the C library reads and writes
// numbers as the user's environment says, as it would without this call, also
// where the Brazilian locale is not installed on the machine. The change to the
// environment is undone by instalaTraducaoPortugues, once the toolkit has read
// it, so programs started from here see the user's own environment.
void preparaDatasBrasileiras();

// Makes Brazilian Portuguese the default locale and installs Qt's Brazilian
// Portuguese translation (with the few file-chooser texts it lacks, such as a
// folder's type "Pasta") for the rest of the process; once, before any window is
// shown (the program calls it right after creating the application). False when
// the translation cannot be loaded (the locale is set all the same).
bool instalaTraducaoPortugues();

} // namespace gui
