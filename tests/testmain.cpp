#include "store/passwords.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs headless with one QApplication, and hashes passwords cheaply.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tavrin::passwords::useFastHashingForTests();
    return RUN_ALL_TESTS();
}
