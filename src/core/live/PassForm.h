#pragma once
#include <QString>

// The extended functions (test toolbar tbrTest, nav item dxNB_SetSN, check mark of N22) and the
// password dialog TPassForm as a state machine the window binds to. The password lives only as
// its digest in the setting "StrPass"; the default password is a setting too ("DefPass", holding
// the digest of the factory password) so no password text sits in the code paths.
class PassFormModel {
public:
    enum class Layout { EnterPassword, ChangePassword };
    enum class ApplyResult { Accepted, WrongPassword, NewPasswordEmpty, PasswordsDiffer };

    // The menu item N22: hides the functions when they are shown (returns false: no dialog); otherwise
    // prepares the dialog and returns true: the window shows it modally.
    bool toggleExtended();

    // FormShow: empties OldEdit and applies the layout that matches PassBox.
    void show();
    // cxChAfterOpen / cxChAfterClose; ignored while the splitter is disabled.
    void openChangeBox();
    void closeChangeBox();

    // confirmPassword (also Enter in any field). The dialog closes on Accepted only.
    ApplyResult apply();
    // CancClick: withdraws a pending default password, hides the functions, closes.
    void cancel();

    // Fields of the dialog
    QString oldText, newText, newText2;

    bool extendedShown() const { return m_extendedShown; }
    bool dialogOpen() const { return m_dialogOpen; }
    bool passBoxVisible() const { return m_passBoxVisible; }
    bool splitterEnabled() const { return m_splitterEnabled; }
    Layout layout() const { return m_passBoxVisible ? Layout::ChangePassword : Layout::EnterPassword; }
    QString oldLabel() const;           // "Введите пароль" / "Старый пароль"
    int dialogHeight() const;           // 166 / 275
    static constexpr int kSplitterTop = 88;
    QString lastMessage() const { return m_lastMessage; }   // the message box text of the last apply()

    static QString messageFor(ApplyResult r);

    // Setting access (per-user key): "StrPass" and the default password's digest.
    static QString storedHash();
    static void storeHash(const QString &hash);
    static QString defaultPasswordHash();

private:
    void setExtended(bool shown) { m_extendedShown = shown; }
    void applyLayout();
    void close();

    bool m_extendedShown = false;
    bool m_dialogOpen = false;
    bool m_passBoxVisible = false;
    bool m_splitterEnabled = true;
    QString m_lastMessage;
};
