#pragma once

// The toolkit's own texts (standard buttons, file and input dialogs) in Portuguese,
// and its dates and numbers written the Brazilian way.
namespace gui {

// Makes Brazilian Portuguese the default locale and installs Qt's Brazilian
// Portuguese translation for the rest of the process; once, before any window is
// shown (the program calls it right after creating the application). False when
// the translation cannot be loaded (the locale is set all the same).
bool instalaTraducaoPortugues();

} // namespace gui
