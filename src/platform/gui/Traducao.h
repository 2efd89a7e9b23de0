#pragma once

// The toolkit's own texts (standard buttons, file and input dialogs) in Portuguese.
namespace gui {

// Installs Qt's Brazilian Portuguese translation for the rest of the process; once,
// before any window is shown (the program calls it right after creating the
// application). False when the translation cannot be loaded.
bool instalaTraducaoPortugues();

} // namespace gui
