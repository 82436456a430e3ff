// Telling a scanner from a person by the timing of the keys.
#include "ui/scankeys.h"
#include "ui/scanrecogniser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// A key and the milliseconds since the key before: '\n' is Enter, '\x1b' another key.
struct Key {
    char key;
    // Milliseconds added to the running clock before this key is fed in.
    qint64 after;
};

struct ScanCase {
    const char* label;
    std::vector<Key> keys;
    // Empty when the keys must make no scan at all.
    std::vector<const char*> scans; // the codes recognised, in order
};

// Each character follows the one before by gap ms; a negative enterAfter leaves the run open with
// no Enter, so another piece can be joined on with operator+.
std::vector<Key> typed(const char* text, qint64 gap, qint64 enterAfter)
{
    std::vector<Key> keys;
    for (const char* c = text; *c; ++c)
        keys.push_back({*c, gap});
    if (enterAfter >= 0)
        keys.push_back({'\n', enterAfter});
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ScanTiming : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTiming, KeysMakeAScanOrTyping)
{
    ScanRecogniser recogniser;
    // Simulated clock: each key adds its own delay before it is passed in.
    qint64 now = 1'000'000;
    std::vector<QString> scans;
    for (const Key& k : GetParam().keys) {
        now += k.after;
        if (k.key == '\n') {
            // endsScan is asked at the same moment before enter, so the test checks that the
            // prediction matches what enter then returns.
            const bool endsScan = recogniser.endsScan(now);
            const auto code = recogniser.enter(now);
            EXPECT_EQ(endsScan, code.has_value()) << "asked before the Enter";
            if (code)
                scans.push_back(*code);
        } else if (k.key == '\x1b') {
            // '\x1b' stands for a key that is not a character and clears the run.
            recogniser.reset();
        } else {
            recogniser.character(QChar::fromLatin1(k.key), now);
        }
    }
    std::vector<QString> expected;
    for (const char* code : GetParam().scans)
        expected.push_back(QString::fromLatin1(code));
    EXPECT_EQ(scans, expected);
}

// Worked cases: 50 ms gaps still make a scan, and six characters are the fewest. In OneGapTooLong
// the 51 ms gap before '4' breaks the run, so only the seven characters "4567892" remain.
// GapBeforeTheLastFive leaves just "56789" after its 200 ms gap. In TwoScans the '9' comes 400 ms
// after the first Enter yet starts the second code. So the pause before a run's first character is
// not timed.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ScanTiming,
    ::testing::Values(
        ScanCase{"FastWithEnter", typed("6901234567892", 5, 5), {"6901234567892"}},
        ScanCase{"FastAtTheLimit", typed("96385074", 50, 50), {"96385074"}},
        ScanCase{"SixIsEnough", typed("ABC123", 10, 10), {"ABC123"}},
        ScanCase{"FiveAreTyping", typed("ABC12", 10, 10), {}},
        ScanCase{"SlowIsTyping", typed("6901234567892", 120, 120), {}},
        ScanCase{"OneGapTooLong",
                 typed("690123", 10, -1) + std::vector<Key>{{'4', 51}} + typed("567892", 10, 10),
                 {"4567892"}},
        ScanCase{"GapBeforeTheLastFive", typed("6901234", 10, -1) + typed("5", 200, -1) + typed("6789", 10, 10), {}},
        ScanCase{"LateEnter", typed("6901234567892", 5, 51), {}},
        ScanCase{"FastWithoutEnter", typed("6901234567892", 5, -1), {}},
        ScanCase{"OtherKeyInBetween", typed("690123", 5, -1) + std::vector<Key>{{'\x1b', 5}} + typed("4567", 5, 5), {}},
        ScanCase{"TypedWordThenScan", typed("kele", 150, 300) + typed("6901234567885", 5, 5), {"6901234567885"}},
        ScanCase{"TwoScans",
                 typed("6901234567892", 5, 5) + std::vector<Key>{{'9', 400}} + typed("6385074", 5, 5),
                 {"6901234567892", "96385074"}}),
    [](const ::testing::TestParamInfo<ScanCase>& sequence) { return std::string(sequence.param.label); });

// A window's scans are taken from the widget with the focus unless it takes text: there the
// scanner's keys are the box's own.
TEST(WindowScanner, TakesScansOutsideTextBoxesOnly)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    auto* fixedChoice = new QComboBox;
    auto* box = new QLineEdit;
    auto* typedChoice = new QComboBox;
    typedChoice->setEditable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{list, fixedChoice, box, typedChoice})
        layout->addWidget(w);
    QStringList scans;
    // Each recognised code is appended to scans.
    new WindowScanner(&window, [&scans](const QString& code) { scans << code; });
    window.show();
    // The window is made active so that setFocus takes effect, and the ASSERT at the top of the
    // loop checks this.
    QApplication::setActiveWindow(&window);
    // Each widget paired with whether its scan should be taken. The line edit and the editable
    // combo take text; the list and the fixed combo do not.
    const std::tuple<QWidget*, bool> cases[] = {{list, true}, {fixedChoice, true}, {box, false}, {typedChoice, false}};
    for (const auto& [into, taken] : cases) {
        scans.clear();
        into->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), into);
        QTest::keyClicks(into, u"6901234567892"_s);
        QTest::keyClick(into, Qt::Key_Return);
        EXPECT_EQ(scans, taken ? QStringList{u"6901234567892"_s} : QStringList()) << into->metaObject()->className();
    }
    // The scanner's keys stayed in the line edit as its own text.
    EXPECT_EQ(box->text(), u"6901234567892"_s);
    // Typed slowly into the list, the same keys are no scan.
    scans.clear();
    list->setFocus();
    // A 60 ms delay between keys is over the 50 ms that FastAtTheLimit still accepts.
    QTest::keyClicks(list, u"6901234567892"_s, Qt::NoModifier, 60);
    QTest::keyClick(list, Qt::Key_Return, Qt::NoModifier, 60);
    EXPECT_TRUE(scans.isEmpty());
}

} // namespace
} // namespace tavrin
