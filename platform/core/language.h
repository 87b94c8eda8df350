#pragma once
// Both programs speak Polish: number and date texts follow the Polish locale, and Qt's own
// texts (the standard buttons Tak/Nie/Anuluj, the file dialogs) come from Qt's Polish
// translation in Qt's translation folder (Debian: qt6-translations-l10n).
namespace Language {

// Sets the Polish locale as the default and installs Qt's Polish translation on the
// running application (owned by it). Call once the application object exists. False when
// there is no application or Qt's translation folder holds no Polish translation; Qt's
// texts then stay in English.
bool installPolish();

}  // namespace Language
