/*
 * Runs the password dialog that unlocks the extended functions, reading and writing the stored
 * digest through the per-user setting on every check. toggleExtended prepares the dialog and picks
 * the enter or change layout by whether a digest is stored; apply compares the typed text with
 * that digest and unlocks only on success, while cancel and close clear the typed fields. The
 * change-box calls only flip the layout while the splitter is enabled.
 */
#include "live/PassForm.h"

#include "live/PasswordHash.h"
#include "service/RegStore.h"

namespace {
const QString kStrPass = QStringLiteral("StrPass");
const QString kDefPass = QStringLiteral("DefPass");
} // namespace

QString PassFormModel::storedHash()
{
    // An empty result means no password has been set.
    return ReadFromReg(kRegKey, kStrPass, QString());
}

void PassFormModel::storeHash(const QString &hash)
{
    WriteToReg(kRegKey, kStrPass, hash);
}

QString PassFormModel::defaultPasswordHash()
{
    // Falls back to the digest of a built-in factory password when the setting is absent.
    return ReadFromReg(kRegKey, kDefPass, PasswordHash(QStringLiteral("lindro")));
}

bool PassFormModel::toggleExtended()
{
    if (m_extendedShown) {
        setExtended(false);
        return false;
    }
    if (!storedHash().isEmpty()) {
        m_passBoxVisible = false;
        m_splitterEnabled = true;
    } else {
        // No password yet: the default one is stored and must be changed now.
        storeHash(defaultPasswordHash());
        m_passBoxVisible = true;
        m_splitterEnabled = false;
    }
    m_dialogOpen = true;
    show();
    return true;
}

void PassFormModel::show()
{
    oldText.clear();
    m_lastMessage.clear();
    applyLayout();
}

void PassFormModel::applyLayout()
{
    // Only the change layout clears the new-password fields; the enter layout leaves them as they
    // are.
    if (m_passBoxVisible) {
        newText.clear();
        newText2.clear();
    }
}

void PassFormModel::openChangeBox()
{
    if (!m_splitterEnabled || m_passBoxVisible)
        return;
    m_passBoxVisible = true;
    applyLayout();
}

void PassFormModel::closeChangeBox()
{
    if (!m_splitterEnabled || !m_passBoxVisible)
        return;
    m_passBoxVisible = false;
    applyLayout();
}

QString PassFormModel::oldLabel() const
{
    return m_passBoxVisible ? QStringLiteral("Старый пароль") : QStringLiteral("Введите пароль");
}

int PassFormModel::dialogHeight() const
{
    return m_passBoxVisible ? 275 : 166;
}

QString PassFormModel::messageFor(ApplyResult r)
{
    switch (r) {
    case ApplyResult::WrongPassword: return QStringLiteral("Введен неверный пароль!");
    case ApplyResult::NewPasswordEmpty: return QStringLiteral("Введите новый пароль!");
    case ApplyResult::PasswordsDiffer: return QStringLiteral("Пароли не совпадают!");
    case ApplyResult::Accepted: break;
    }
    return {};
}

PassFormModel::ApplyResult PassFormModel::apply()
{
    setExtended(false);
    ApplyResult r = ApplyResult::Accepted;
    // The old field is checked first in every layout, so a wrong password is reported before any
    // problem with the new one.
    if (storedHash() != PasswordHash(oldText))
        r = ApplyResult::WrongPassword;
    else if (m_passBoxVisible && newText.isEmpty())
        r = ApplyResult::NewPasswordEmpty;
    else if (m_passBoxVisible && newText != newText2)
        r = ApplyResult::PasswordsDiffer;
    m_lastMessage = messageFor(r);
    if (r != ApplyResult::Accepted)
        return r;
    if (m_passBoxVisible)
        storeHash(PasswordHash(newText));
    setExtended(true);
    close();
    return r;
}

void PassFormModel::cancel()
{
    // A default still in place is withdrawn, so the next toggle stores it again and forces the
    // change layout.
    if (storedHash() == defaultPasswordHash())
        storeHash(QString());
    setExtended(false);
    close();
}

void PassFormModel::close()
{
    // The typed passwords are not kept once the dialog is gone.
    oldText.clear();
    newText.clear();
    newText2.clear();
    m_dialogOpen = false;
}
