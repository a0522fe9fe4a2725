#include <QCoreApplication>
#include <gtest/gtest.h>

// Every test executable gets a QCoreApplication (signals, QSettings, paths) and runs GoogleTest.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
