/*
 * Tests extracting a serial number from a product code text, the password hash, and
 * PassFormModel's dialog flow. The hash is MD5 of the code page 1251 bytes, written as 32
 * uppercase hex digits. The fixture points the registry store at a fresh temporary directory for
 * each test, so stored hashes start absent and do not carry between tests. The model stores the
 * default password's hash when the dialog first opens, forces a change until one is accepted, and
 * withdraws the default again on cancel.
 */
#include "live/PassForm.h"
#include "live/PasswordHash.h"
#include "live/SerialNumber.h"
#include "service/RegStore.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SerialNumber, FromProductCode)
{
    struct Case { const char *text; const char *sn; };
    // The serial is the text after "(s/n: " up to the first ")", and it is empty when that ")"
    // comes before the marker. Without a marker the text runs from index 5 to the ")", so
    // "ABCDEFGH)" gives "FGH" and "ABCDE)" gives nothing.
    const Case cases[] = {
        {"WG-43 (s/n: 00012345)", "00012345"},
        {"(s/n: 7)", "7"},
        {"WG-43 (s/n: )", ""},
        {"WG-43 (rev 2) (s/n: 00012345)", ""},        // the first ")" lies before the marker
        {"ABCDEFGH)", "FGH"},                          // no marker: from the sixth character
        {"ABCDE)", ""},
        {"ABCDEFGH", ""},                              // no ")" at all
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SerialNumberFromProductCode(QString::fromUtf8(c.text)), QString::fromUtf8(c.sn));
    }
    // Seven digits, zero-padded: 12345 gives 0012345.
    EXPECT_EQ(AutoSerialNumberText(12345), QStringLiteral("0012345"));
}

TEST(PasswordHash, Md5OfCodePage1251Bytes)
{
    EXPECT_EQ(PasswordHash(QStringLiteral("lindro")), QStringLiteral("C0DE3D091C32BA32BA9291D8ABDE1A48"));
    EXPECT_EQ(PasswordHash(QStringLiteral("Пароль1")), QStringLiteral("36D3691CBF821A63398281FC2E3FF49F"));
    // Empty input gives the well-known MD5 of no bytes.
    EXPECT_EQ(PasswordHash(QString()), QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"));
}

namespace {
class PassFormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each test gets its own directory, and TearDown resets the store to its default location.
        regstore::setDirectoryForTests(dir.path());
    }
    void TearDown() override { regstore::setDirectoryForTests(QString()); }

    // Opens the dialog, types the texts and presses "Применить".
    PassFormModel::ApplyResult enter(const QString &old, const QString &n1 = {}, const QString &n2 = {})
    {
        // Opens the dialog only if it is not already open, so a retry after a refused apply reuses
        // the same dialog.
        if (!form.dialogOpen()) {
            EXPECT_TRUE(form.toggleExtended());
        }
        form.oldText = old;
        form.newText = n1;
        form.newText2 = n2;
        return form.apply();
    }
    // The "missing" fallback tells an absent StrPass apart from an empty one. A cancelled first
    // use leaves it empty, not absent.
    QString stored() const { return ReadFromReg(kRegKey, QStringLiteral("StrPass"), QStringLiteral("missing")); }

    QTemporaryDir dir;
    PassFormModel form;
};
using R = PassFormModel::ApplyResult;
} // namespace

TEST_F(PassFormFixture, FirstUseForcesAChange)
{
    // With no stored hash, the first toggle opens the forced-change layout: pass box shown,
    // splitter off, height 275.
    ASSERT_TRUE(form.toggleExtended());
    EXPECT_TRUE(form.passBoxVisible());
    EXPECT_FALSE(form.splitterEnabled());
    EXPECT_EQ(form.oldLabel(), QStringLiteral("Старый пароль"));
    EXPECT_EQ(form.dialogHeight(), 275);
    form.closeChangeBox();   // the forced box cannot be closed
    EXPECT_TRUE(form.passBoxVisible());
    // Opening alone has already stored the default password's hash.
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("lindro")));

    EXPECT_EQ(enter(QStringLiteral("lindro"), QString(), QString()), R::NewPasswordEmpty);
    EXPECT_EQ(form.lastMessage(), QStringLiteral("Введите новый пароль!"));
    EXPECT_EQ(enter(QStringLiteral("lindro"), QStringLiteral("abc"), QStringLiteral("abd")), R::PasswordsDiffer);
    EXPECT_EQ(form.lastMessage(), QStringLiteral("Пароли не совпадают!"));
    EXPECT_TRUE(form.dialogOpen());
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("lindro")));

    // Acceptance closes the dialog, shows the extended functions and stores the uppercase hash of
    // the new text.
    EXPECT_EQ(enter(QStringLiteral("lindro"), QStringLiteral("Пароль1"), QStringLiteral("Пароль1")), R::Accepted);
    EXPECT_FALSE(form.dialogOpen());
    EXPECT_TRUE(form.extendedShown());
    EXPECT_EQ(stored(), QStringLiteral("36D3691CBF821A63398281FC2E3FF49F"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(stored()).hasMatch());
    EXPECT_TRUE(form.oldText.isEmpty() && form.newText.isEmpty());   // typed passwords are not kept

    // a second toggle hides without a dialog
    EXPECT_FALSE(form.toggleExtended());
    EXPECT_FALSE(form.extendedShown());
}

TEST_F(PassFormFixture, CancelOnFirstUseWithdrawsTheDefault)
{
    ASSERT_TRUE(form.toggleExtended());
    // Cancelling the forced change writes an empty hash, so the next toggle forces a change again.
    form.cancel();
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(form.extendedShown());
    ASSERT_TRUE(form.toggleExtended());
    EXPECT_TRUE(form.passBoxVisible());
    EXPECT_FALSE(form.splitterEnabled());
}

TEST_F(PassFormFixture, EnterPasswordLayoutAndWrongPassword)
{
    // A stored custom hash skips the forced change, so entering it once shows the functions.
    PassFormModel::storeHash(PasswordHash(QStringLiteral("secret")));
    EXPECT_EQ(enter(QStringLiteral("secret")), R::Accepted);
    EXPECT_TRUE(form.extendedShown());

    // reopening after hiding: enter layout, wrong text hides the functions even though they were shown
    ASSERT_FALSE(form.toggleExtended());
    ASSERT_TRUE(form.toggleExtended());
    EXPECT_FALSE(form.passBoxVisible());
    EXPECT_TRUE(form.splitterEnabled());
    EXPECT_EQ(form.oldLabel(), QStringLiteral("Введите пароль"));
    EXPECT_EQ(form.dialogHeight(), 166);
    // The check is case-sensitive: "Secret" is refused, and the functions are hidden even though
    // they were shown before.
    EXPECT_EQ(enter(QStringLiteral("Secret")), R::WrongPassword);
    EXPECT_EQ(form.lastMessage(), QStringLiteral("Введен неверный пароль!"));
    EXPECT_FALSE(form.extendedShown());
    EXPECT_TRUE(form.dialogOpen());

    // change through the opened box
    form.openChangeBox();
    EXPECT_EQ(form.dialogHeight(), 275);
    EXPECT_EQ(enter(QStringLiteral("wrong"), QStringLiteral("n"), QStringLiteral("n")), R::WrongPassword);
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("secret")));
    EXPECT_EQ(enter(QStringLiteral("secret"), QStringLiteral("n"), QStringLiteral("n")), R::Accepted);
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("n")));

    // cancel with a real password set keeps it
    ASSERT_FALSE(form.toggleExtended());
    ASSERT_TRUE(form.toggleExtended());
    // Cancel withdraws only the default, so the custom hash stays.
    form.cancel();
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("n")));
}

TEST_F(PassFormFixture, NewPasswordEqualToTheDefaultIsWithdrawnOnCancel)
{
    ASSERT_TRUE(form.toggleExtended());
    // A new password equal to the default counts as the default. The next toggle uses the enter
    // layout, yet cancel still empties the stored hash.
    ASSERT_EQ(enter(QStringLiteral("lindro"), QStringLiteral("lindro"), QStringLiteral("lindro")), R::Accepted);
    ASSERT_FALSE(form.toggleExtended());
    ASSERT_TRUE(form.toggleExtended());
    EXPECT_FALSE(form.passBoxVisible());
    form.cancel();
    EXPECT_EQ(stored(), QString());
}

TEST_F(PassFormFixture, DefaultPasswordIsASetting)
{
    // DefPass overrides the built-in default, so the built-in text is refused and the configured
    // one is accepted.
    WriteToReg(kRegKey, QStringLiteral("DefPass"), PasswordHash(QStringLiteral("factory")));
    ASSERT_TRUE(form.toggleExtended());
    EXPECT_EQ(stored(), PasswordHash(QStringLiteral("factory")));
    EXPECT_EQ(enter(QStringLiteral("lindro"), QStringLiteral("x"), QStringLiteral("x")), R::WrongPassword);
    EXPECT_EQ(enter(QStringLiteral("factory"), QStringLiteral("x"), QStringLiteral("x")), R::Accepted);
}
