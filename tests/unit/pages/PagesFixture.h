/*
 * Test fixture for ConfigPages. SetUp points WGCONF_HOME at a fresh temporary directory and resets
 * the paths. It also turns off the log file, sets ',' as decimal separator, clears templateSave,
 * collects warnings and connects LogHub's screen lines to a list. TearDown undoes the connection
 * and the environment in reverse. The helpers read what a control shows and look up, write or test
 * single registers in an image made of blocks.
 */
#pragma once
#include "pages/ConfigPages.h"
#include "pages/PageValues.h"
#include "service/Log.h"
#include "service/Paths.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Pages with ',' as decimal separator, no template writes, and the warnings and log lines
// of the test kept for inspection.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment changes before resetForTests in both SetUp and TearDown, so the paths
        // are rebuilt after each change.
        qputenv("WGCONF_HOME", home.path().toUtf8());
        wgpaths::resetForTests();
        LogHub::setFileEnabled(false);
        pagevalues::setDecimalSeparator(QLatin1Char(','));
        pages.templateSave = nullptr;
        pages.warning = [this](const QString &t) { warnings << t; };
        conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [this](const QString &l) { log << l; });
    }
    void TearDown() override
    {
        QObject::disconnect(conn);
        qunsetenv("WGCONF_HOME");
        wgpaths::resetForTests();
    }

    // What a control shows: its text, or "true"/"false" for a check box.
    QString shown(const QString &name) const
    {
        const PageControl &c = pages.control(name);
        if (c.kind == PageControl::Kind::Check)
            return c.checked ? QStringLiteral("true") : QStringLiteral("false");
        return c.text;
    }
    bool logged(const QString &part) const
    {
        for (const QString &l : log)
            if (l.contains(part))
                return true;
        return false;
    }

    static std::uint16_t reg(const TDataw &image, std::uint32_t address)
    {
        // 0xDEAD is returned when no block covers the address, and holds() compares against it.
        // The loop does not stop at a match, so when blocks overlap the last one covering the
        // address wins.
        std::uint16_t v = 0xDEAD;
        for (const TDatawRec &b : image)
            if (address >= b.Start && address < b.Start + b.Values.size())
                v = b.Values[address - b.Start];
        return v;
    }
    static void setReg(TDataw &image, std::uint32_t address, std::uint16_t value)
    {
        // Writes into every block that covers the address. An address outside all blocks is
        // ignored, and no block is added.
        for (TDatawRec &b : image)
            if (address >= b.Start && address < b.Start + b.Values.size())
                b.Values[address - b.Start] = value;
    }
    static bool holds(const TDataw &image, std::uint32_t address) { return reg(image, address) != 0xDEAD; }

    QTemporaryDir home;
    ConfigPages pages;
    QStringList warnings;
    QStringList log;
    QMetaObject::Connection conn;
};
