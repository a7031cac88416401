// The bound label against real data items: a live value over a packet, and a
// vector read over a recording fake link.
#include <QLocale>
#include <QtTest>

#include "QevLabel.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "RecordingConnection.h"
#include "WinMessages.h"

// Checks what a bound label shows when its data item reports new data. Each test builds its labels
// and items as children of a fresh form, binds them with SetValue, then changes the item and
// broadcasts CM_DATACHANGED, which makes the label fetch and format the value. Packet items get
// their number from a hand-made record, while the vector reads its elements through the fake link.
// Setting up and binding come before the broadcast, since an item reaches only the labels bound to
// it.
class QevLabelTest : public QObject {
    Q_OBJECT
private:
    // Parent of every label and item the tests make; deleting it in cleanup frees them, so the
    // tests need no delete of their own.
    QWidget *m_form = nullptr;
    TQevPacketData *m_packet = nullptr;

    // A 16-bit live value at offset 0 whose user value is raw / divisor.
    TQevPacketData *packet(double divisor)
    {
        auto *p = new TQevPacketData(m_form);
        p->SetDataLength(2);
        p->SetTransformation(ttFormula);
        // The last coefficient divides: raw 3456 with 1000 gives 3.456.
        p->SetCoeffs(1, 0, 0, divisor);
        return p;
    }
    // The packet arrives: the value takes the raw number and tells its controls.
    static void arrive(TQevPacketData *p, int raw)
    {
        // Four bytes lead the record, then the value follows with its low byte first: 3456 is
        // 0x0D80, stored as 0x80, 0x0D.
        const uint8_t record[6] = {2, 0, 0, 0, uint8_t(raw & 0xFF), uint8_t(raw >> 8)};
        p->SetFromPacketBuffer(record, sizeof record);
        // Sent after the buffer is taken in, because the label reads the item while it handles the
        // message; the other way round it would show the previous number.
        p->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(p), 0);
    }

private slots:
    // Fixes the decimal point, so that texts such as 3.456 do not depend on the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { m_form = new QWidget; }
    void cleanup() { delete m_form; }

    // Raw numbers and divisors are chosen so that the user value lands on a rounding or lookup
    // edge. The column names and types must match the QFETCH lines in formats.
    void formats_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("general") << int(lsLabeledValue) << ""
                                 << "" << 1000.0 << 3456 << "3.456";
        QTest::newRow("picture and unit") << int(lsLabeledValue) << "#0.00"
                                          << "ms" << 1000.0 << 3456 << "3.46 ms";
        QTest::newRow("integer picture") << int(lsValue) << "####0"
                                         << "rpm" << 1.0 << 812 << "812 rpm";
        // 425 / 10 = 42.5 rounds up to 43, and the percent sign is plain text that does not
        // multiply by 100.
        QTest::newRow("percent literal") << int(lsValue) << "##0 %"
                                         << "" << 10.0 << 425 << "43 %";
        QTest::newRow("enum hit") << int(lsEnum) << ""
                                  << "" << 1.0 << 1 << "On";
        // 2 is among the ECU values, but at the third place, where no user text stands; the number
        // is shown with a question mark instead.
        QTest::newRow("enum beyond the texts") << int(lsEnum) << ""
                                               << "" << 1.0 << 2 << "2 (?)";
        // 3 / 2 = 1.5 equals none of the ECU values and is not rounded to one.
        QTest::newRow("enum no match") << int(lsEnum) << ""
                                       << "" << 2.0 << 3 << "1.5 (?)";
        // 2 / 5 = 0.4 rounds to 0 and 3 / 5 = 0.6 in the next row to 1. The capitals show that
        // flags do not take their texts from the enum lists.
        QTest::newRow("flag rounds 0.4 down") << int(lsFlag) << ""
                                              << "" << 5.0 << 2 << "OFF";
        QTest::newRow("flag on") << int(lsLabeledFlag) << ""
                                 << "" << 5.0 << 3 << "ON";
    }
    void formats()
    {
        QFETCH(int, style);
        QFETCH(QString, format);
        QFETCH(QString, unit);
        QFETCH(double, divisor);
        QFETCH(int, raw);
        QFETCH(QString, shown);
        auto *label = new TQevLabel(m_form);
        QCOMPARE(label->text(), QStringLiteral("0"));  // a fresh label
        label->SetStyle(TLabelStyle(style));
        label->SetDataFormat(format);
        label->SetUseUnitLabel(!unit.isEmpty());
        label->SetUnitLabel(unit);
        // One entry more than the user texts below, which the row beyond the texts needs.
        label->SetEnumECUValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
        label->SetEnumUserValues({QStringLiteral("Off"), QStringLiteral("On")});
        label->SetOnColor(Qt::green);
        label->SetOffColor(Qt::red);
        TQevPacketData *p = packet(divisor);
        label->SetValue(p);
        arrive(p, raw);
        QCOMPARE(label->text(), shown);
        // Only the flag styles colour the text, so the palette is not checked for the others.
        if (style == lsFlag || style == lsLabeledFlag)
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(shown == "ON" ? Qt::green : Qt::red));
        // The enum style has a caption too; only the plain value and plain flag go without.
        QCOMPARE(label->ChildLabel() != nullptr, style != lsValue && style != lsFlag);
    }

    void fixedTextForTheMissingValue()
    {
        auto *label = new TQevLabel(m_form);
        label->SetFixedEnable(true);
        label->SetFixedEcuValue(0);
        label->SetFixedText(QStringLiteral("n.d."));
        TQevPacketData *p = packet(10);
        label->SetValue(p);
        arrive(p, 0);
        QCOMPARE(label->text(), QStringLiteral("n.d."));
        arrive(p, 125);
        QCOMPARE(label->text(), QStringLiteral("12.5"));
        // From here the fixed text is shown for any value, even 125, which was shown as 12.5 just
        // before.
        label->SetForceFixedText(true);
        arrive(p, 125);
        QCOMPARE(label->text(), QStringLiteral("n.d."));
    }

    void unitChangeConvertsOnlyTheText()
    {
        auto *label = new TQevLabel(m_form);
        label->SetMeasureUnitEnable(true);
        label->SetMeasureUnitSystem(muCelsius);
        label->SetMeasureUnitUser(muFahrenheit);
        TQevPacketData *p = packet(1);
        label->SetValue(p);
        arrive(p, 20);
        // 20 * 9 / 5 + 32 = 68.
        QCOMPARE(label->text(), QStringLiteral("68"));
        label->SetUseUnitLabel(true);
        label->SetUnitLabel(QStringLiteral("°F"));
        // The setters redraw the text at once, with no new arrival.
        QCOMPARE(label->text(), QStringLiteral("68 °F"));
        // Has to convert from the stored 20 again; converting the shown 68 a second time would
        // give 154.4.
        label->SetMeasureUnitUser(muFahrenheit);  // again, before the next refresh
        QCOMPARE(label->text(), QStringLiteral("68 °F"));
        QCOMPARE(label->Number(), 20.0);
        label->SetMeasureUnitUser(muCelsius);
        // The unit label is free text and does not follow the chosen unit.
        QCOMPARE(label->text(), QStringLiteral("20 °F"));
    }

    void vectorShownAsText()
    {
        qevtest::RecordingConnection rc;
        auto *v = new TQevVector(m_form);
        v->SetConnection(&rc.conn);
        v->SetSerialCode(0x40);
        v->SetArrayDimension(8);
        // The fake link finds its answer by descriptor, so this is keyed only after serial code
        // and dimension are set.
        rc.link->reads[v->DataDescriptor()] = {'V', '4', '.', '1', 0, 'X', 'Y', 'Z'};
        auto *label = new TQevLabel(m_form);
        label->SetValue(v);
        // Binding alone does not read the vector; the text changes with the first broadcast.
        QCOMPARE(label->text(), QStringLiteral("0"));
        v->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(v), 0);
        QCOMPARE(label->text(), QStringLiteral("V4.1"));  // ends at the 0

        rc.link->reads[v->DataDescriptor()] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
        // Drops the elements already read, so that the next broadcast goes to the link again.
        v->SetValid(false);
        v->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(v), 0);
        QCOMPARE(label->text(), QStringLiteral("ABCDEFGH"));  // no more than the dimension

        rc.link->readResult = false;  // an element that cannot be read ends the text
        v->SetValid(false);
        v->Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(v), 0);
        // The failure comes at the first element, so the text is empty rather than the old one.
        QCOMPARE(label->text(), QString());
    }

    void onlyPacketOrVectorItemsBind()
    {
        auto *label = new TQevLabel(m_form);
        TQevPacketData *p = packet(1);
        label->SetValue(p);
        auto *n = new TQevNumber(m_form);
        // A refused item must not unbind either, which the arrival below confirms.
        label->SetValue(n);  // refused: the packet binding stays
        QVERIFY(label->Value() == p);
        arrive(p, 7);
        QCOMPARE(label->text(), QStringLiteral("7"));
        label->SetValue(nullptr);
        arrive(p, 9);
        QCOMPARE(label->text(), QStringLiteral("7"));  // unbound: keeps its last text
    }

    void captionFollowsTheLabel()
    {
        auto *label = new TQevLabel(m_form);
        label->ChildLabel()->SetCaption(QStringLiteral("Giri"));
        label->ChildLabel()->SetLabelSpacing(100);
        label->SetBounds(300, 40, 60, 16);
        // The caption stands to the left by its spacing: 300 - 100 = 200.
        QCOMPARE(label->ChildLabel()->x(), 200);
        m_form->show();
        label->SetVisible(false);
        // isHidden tells the caption's own state, apart from whether its form is on screen.
        QVERIFY(label->ChildLabel()->isHidden());
        label->SetVisible(true);
        QVERIFY(!label->ChildLabel()->isHidden());
        // The factor is 2 / 1 and acts on place and spacing alike: 600 - 200 = 400.
        label->ChangeScale(2, 1);
        QCOMPARE(label->ChildLabel()->LabelSpacing(), 200);
        QCOMPARE(label->ChildLabel()->x(), 400);
        delete label;  // the caption goes with it
        QVERIFY(m_form->findChild<TChildLabel *>() == nullptr);
    }
};

// Creates the application object that widgets need before any of them is built, then runs the
// slots, formats once per data row.
QTEST_MAIN(QevLabelTest)
#include "qevlabel_qtest.moc"
