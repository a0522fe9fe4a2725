/*
 * Checks pure helpers of the window: how a command-line argument becomes a cfg file path and a
 * shown name under the two path rules, matching a module selector to an indicator text, the
 * remaining-time text, address clamping and the port error message.
 */
#include "live/WindowRules.h"

#include <gtest/gtest.h>

TEST(WindowRules, CommandLineCfgPaths)
{
    struct Case {
        const char *arg;
        std::optional<QString> path;
        QString shown;
    };
    const QString dir = QStringLiteral("/opt/wg");
    // With the last argument true, a bare name or one with a leading '/' resolves into dir and is
    // shown without the slash. Drive paths keep their backslashes, even behind a leading '/'. The
    // extension check is case-sensitive, so PLANT.CFG and plant.txt give no file.
    const Case cases[] = {
        {"plant.cfg", QStringLiteral("/opt/wg/plant.cfg"), QStringLiteral("plant.cfg")},
        {"/plant.cfg", QStringLiteral("/opt/wg/plant.cfg"), QStringLiteral("plant.cfg")},
        {"/home/op/plant.cfg", QStringLiteral("/home/op/plant.cfg"), QStringLiteral("home/op/plant.cfg")},
        {"C:\\wg\\plant.cfg", QStringLiteral("C:\\wg\\plant.cfg"), QStringLiteral("C:\\wg\\plant.cfg")},
        {"/C:\\wg\\plant.cfg", QStringLiteral("C:\\wg\\plant.cfg"), QStringLiteral("C:\\wg\\plant.cfg")},
        {"PLANT.CFG", std::nullopt, {}},
        {"plant.txt", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        const auto r = CommandLineCfgFile(QString::fromUtf8(c.arg), dir, QStringLiteral("/home/op"), true);
        ASSERT_EQ(r.has_value(), c.path.has_value()) << c.arg;
        if (r) {
            EXPECT_EQ(r->path, *c.path) << c.arg;
            EXPECT_EQ(r->shownName, c.shown) << c.arg;
        }
    }
}

// Off Windows the shell's path stands: relative to the current directory, "/" is the root.
TEST(WindowRules, CommandLineCfgPathsOffWindows)
{
    const QString dir = QStringLiteral("/opt/wg"), cwd = QStringLiteral("/home/op");
    const struct {
        const char *arg, *path;
    } cases[] = {
        {"plant.cfg", "/home/op/plant.cfg"},
        {"sub/plant.cfg", "/home/op/sub/plant.cfg"},
        {"../x/plant.cfg", "/home/x/plant.cfg"},
        {"/tmp/x.cfg", "/tmp/x.cfg"},
    };
    for (const auto &c : cases) {
        // Here the path resolves against cwd and is normalised (../x/plant.cfg gives
        // /home/x/plant.cfg), and the shown name is the argument as typed.
        const auto r = CommandLineCfgFile(QString::fromUtf8(c.arg), dir, cwd, false);
        ASSERT_TRUE(r.has_value()) << c.arg;
        EXPECT_EQ(r->path, QString::fromUtf8(c.path)) << c.arg;
        EXPECT_EQ(r->shownName, QString::fromUtf8(c.arg)) << c.arg;
    }
    EXPECT_FALSE(CommandLineCfgFile(QStringLiteral("PLANT.CFG"), dir, cwd, false).has_value());
}

TEST(WindowRules, SelectorMatchesIndicator)
{
    // In these cases a match holds exactly when the indicator text begins with the selector text.
    EXPECT_TRUE(SelectorMatchesIndicator(QStringLiteral("WG-43"), QStringLiteral("WG-43 (s/n: 00012345)")));
    EXPECT_TRUE(SelectorMatchesIndicator(QStringLiteral("WG-Х.U"), QStringLiteral("WG-Х.U v2")));
    EXPECT_FALSE(SelectorMatchesIndicator(QStringLiteral("WG-41"), QStringLiteral("Нет связи")));
    EXPECT_FALSE(SelectorMatchesIndicator(QStringLiteral("WG-41"), QStringLiteral("WG-43")));
}

TEST(WindowRules, TimeLeftAndAddress)
{
    EXPECT_EQ(TimeLeftText(0.01, 10000), QString());
    EXPECT_EQ(TimeLeftText(0.5, 1000), QString());
    // Reading the second argument as elapsed milliseconds, 30000 at a quarter done leaves 30000 ×
    // 0.75 / 0.25 = 90000 ms, shown as 1:30; the other three cases give empty text.
    EXPECT_EQ(TimeLeftText(0.25, 30000), QStringLiteral("Осталось 1:30"));
    EXPECT_EQ(TimeLeftText(1.0, 30000), QString());
    // Addresses are clamped into 0..255.
    EXPECT_EQ(ClampModuleAddress(300), 255);
    EXPECT_EQ(ClampModuleAddress(-4), 0);
    EXPECT_EQ(ClampModuleAddress(17), 17);
    // The two parts of the message are joined by a carriage return.
    EXPECT_EQ(PortOpenFailureText(QStringLiteral("/dev/ttyS0")),
              QStringLiteral("Ошибка при открытии порта: /dev/ttyS0\rВероятно порт занят другим процессом"));
}
