#pragma once

#include <QString>

// Kinds of message dialog; the values are the ones the message catalogue uses.
enum class DialogKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Button sets are bit sets, bit n being button n.
namespace buttons {
constexpr unsigned kYes = 1u << 0;
constexpr unsigned kNo = 1u << 1;
constexpr unsigned kOk = 1u << 2;
constexpr unsigned kCancel = 1u << 3;
constexpr unsigned kYesNo = kYes | kNo;               // 3
constexpr unsigned kYesNoCancel = kYesNo | kCancel;   // 11
// Bit numbers, for the default button.
constexpr int kBitYes = 0;
constexpr int kBitNo = 1;
constexpr int kBitOk = 2;
constexpr int kBitCancel = 3;
}  // namespace buttons

// Dialog results.
namespace results {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace results

// Everything business code needs to ask or tell the user. The windows install
// an implementation with real dialogs; tests install a scripted one.
class IUserInteraction {
public:
    virtual ~IUserInteraction() = default;
    // A message dialog of the given kind and buttons, centred, with the button
    // of bit number defaultButton as default; returns the dialog result.
    virtual int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) = 0;
    // A system message box with no owner window.
    virtual void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) = 0;
    // A save dialog opened in a folder with a proposed file name; filter is
    // "description|pattern" ("Arquivo Rescisório|*.ZKF"). Returns the chosen
    // path, or an empty text when the user did not save. Where nobody can
    // answer (no windows), nothing is saved.
    virtual QString SaveFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                 const QString& filter)
    {
        (void)caption;
        (void)folder;
        (void)proposedName;
        (void)filter;
        return QString();
    }
    // An open dialog for an existing file, in a folder with a proposed name;
    // filter as above. Returns the chosen path, or an empty text when the
    // user cancelled (and where nobody can answer).
    virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& proposedName,
                                 const QString& filter)
    {
        (void)caption;
        (void)folder;
        (void)proposedName;
        (void)filter;
        return QString();
    }
};

// The installed implementation; without one, messages go to standard error
// and questions are answered with their default button.
IUserInteraction& Interaction();
// Installs an implementation (not owned); nullptr restores the fallback.
void SetInteraction(IUserInteraction* interaction);
// The result a dialog gives when its button of that bit number is pressed.
int ResultOfButton(int bit);
