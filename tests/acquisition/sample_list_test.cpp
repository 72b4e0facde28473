// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "acquisition/sample_list.h"
#include "tests/support/fake_controls.h"

using acquisition::NumberToText;
using acquisition::SampleList;
using acquisition::TextToNumber;
using testsupport::FakeListBox;

// The list keeps its numbers as texts in a list box, so the two conversions are tested first and
// then the list that builds on them.
class SampleListTest : public QObject {
    Q_OBJECT

private slots:
    void numberToText_data();
    void numberToText();
    void textToNumber_data();
    void textToNumber();
    void entriesAsTheListBoxShowsThem();
    void readingPastTheEnd_data();
    void readingPastTheEnd();
    void clearEmptiesAndAppendStartsAtZero();
};

// A number that is not negative gets a blank where the minus would stand, so 37 becomes " 37" and
// -1 becomes "-1". The last two rows are the ends of the 16-bit range that Append() takes.
void SampleListTest::numberToText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("37") << 37 << " 37";
    QTest::newRow("0") << 0 << " 0";
    QTest::newRow("-1") << -1 << "-1";
    QTest::newRow("255") << 255 << " 255";
    QTest::newRow("7 as a factor") << 7 << " 7";
    QTest::newRow("lowest 16-bit") << -32768 << "-32768";
    QTest::newRow("highest 16-bit") << 32767 << " 32767";
}

void SampleListTest::numberToText()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    const std::string made = NumberToText(number);
    QCOMPARE(QString::fromStdString(made), text);
    // Every text made here reads back as the number it came from.
    QCOMPARE(TextToNumber(made), double(number));
}

// Reading skips leading blanks, takes an optional minus and then digits, and stops at the first
// other character: " 4 2" gives 4 and "3.75" gives 3. If no digit is reached, as in "- 5" or "+5",
// the result is 0 and not an error.
void SampleListTest::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("leading blank") << " 37" << 37.0;
    QTest::newRow("many leading blanks") << "    5" << 5.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("stops at a letter") << " 12abc" << 12.0;
    QTest::newRow("stops at a point") << "3.75" << 3.0;
    QTest::newRow("stops at an inner blank") << " 4 2" << 4.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("plus is not a sign") << "+5" << 0.0;
    QTest::newRow("blank after minus") << "- 5" << 0.0;
}

void SampleListTest::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(TextToNumber(text.toStdString()), number);
}

void SampleListTest::entriesAsTheListBoxShowsThem()
{
    // The list writes into this box, so the box is declared first and thereby outlives it.
    FakeListBox box;
    SampleList list(box);
    for (const std::int16_t value : {37, 0, -1, 255})
        list.Append(value);

    const std::vector<std::string> shown{" 37", " 0", "-1", " 255"};
    QCOMPARE(box.entries(), shown);
    QCOMPARE(list.size(), 4);
    const double values[] = {37, 0, -1, 255};
    for (std::int16_t index = 0; index < 4; ++index) {
        // The same entry is read both ways: as the text in the box, with its leading blank, and as
        // the number parsed from it.
        QCOMPARE(list.EntryText(index), shown[std::size_t(index)]);
        QCOMPARE(list.EntryValue(index), values[index]);
    }
}

void SampleListTest::readingPastTheEnd_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("index");
    // With 31 entries the last valid index is 30, so 31 is the first one past the end.
    QTest::newRow("index 31 of 31 entries") << 31 << 31;
    QTest::newRow("far past the end") << 62 << 500;
    QTest::newRow("empty list, index 0") << 0 << 0;
    QTest::newRow("negative index") << 3 << -1;
}

void SampleListTest::readingPastTheEnd()
{
    QFETCH(int, entries);
    QFETCH(int, index);
    FakeListBox box;
    SampleList list(box);
    // The entries are not 0, so a read that wrongly hits one of them gives " 200" or 200 and
    // cannot pass for the empty result.
    for (int i = 0; i < entries; ++i)
        list.Append(200);

    // An index outside the list is no error: the text is empty and the value is 0, the same number
    // that TextToNumber gives for an empty text.
    QCOMPARE(list.EntryText(std::int16_t(index)), std::string());
    QCOMPARE(list.EntryValue(std::int16_t(index)), 0.0);
    QCOMPARE(box.entryCount(), entries); // reading leaves the list alone
}

void SampleListTest::clearEmptiesAndAppendStartsAtZero()
{
    FakeListBox box;
    SampleList list(box);
    // Clearing a list that is already empty must work too.
    list.Clear();
    QCOMPARE(box.entryCount(), 0);

    list.Append(1);
    list.Append(2);
    list.Clear();
    QCOMPARE(box.entryCount(), 0);
    list.Append(9);
    QCOMPARE(box.entries(), std::vector<std::string>{" 9"});
    // After clearing, new entries start at index 0 again, so this must read 9 and not the earlier
    // 1.
    QCOMPARE(list.EntryValue(0), 9.0);
}

QTEST_GUILESS_MAIN(SampleListTest)
#include "sample_list_test.moc"
