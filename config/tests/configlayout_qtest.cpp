// The configuration screen's layout by ECU model and its show, close, keys
// and grid fitting, over the data module and the default edition (offscreen).
#include <QAbstractButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "LibraryLoader.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevDrawGrid.h"
#include "iodata.h"

namespace {

// The data module with the identification's model set by the test.
class TModelDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
};

}  // namespace

class ConfigLayoutTest : public QObject, protected qevtest::FormConfigFixture<TModelDataModule> {
    Q_OBJECT
private slots:
    void initTestCase();
    void lambdaButtonByModel();
    void repeatedShowingKeepsPositions();
    void showLoadsCheckBoxesUnderTheGuard();
    void closeRestoresPollAndTimer();
    void escapeDuringTemperatureEditAsks();
    void gridFit_data();
    void gridFit();

private:
};

void ConfigLayoutTest::initTestCase()
{
    const QString why = prepareEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ConfigLayoutTest::lambdaButtonByModel()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QList<int> designed;
    for (TButtonImage *b : form.PageButtons())
        designed << b->y();
    auto tops = [&form] {
        QList<int> t;
        for (TButtonImage *b : form.PageButtons())
            t << b->y();
        return t;
    };
    const int sensori = form.ButtonSensori->y();

    const struct {
        int model;
        bool lambda;
    } openings[] = {{93, false}, {93, false}, {50, true}, {53, true}, {93, false}, {94, true}};
    for (const auto &o : openings) {
        dm->setModel(o.model);
        form.show();
        QCOMPARE(form.ButtonLambda->isHidden(), !o.lambda);
        QCOMPARE(form.ButtonSensori->y(), o.lambda ? sensori : sensori - 60);
        QCOMPARE(form.ButtonVariatore->isVisible(), true);
        QCOMPARE(form.ButtonEmissioni->isEnabled(), o.model != 50);
        if (o.lambda)
            QCOMPARE(tops(), designed);
        QVERIFY(form.close());
    }
}

void ConfigLayoutTest::repeatedShowingKeepsPositions()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    dm->setModel(53);
    // What the layout moves: the page buttons, the pages it arranges, the
    // injector name over its combo.
    auto geometries = [&form] {
        QList<QRect> g;
        for (TButtonImage *b : form.PageButtons())
            g << b->geometry();
        for (TConfigPage page : {TConfigPage::Emissioni, TConfigPage::Correzioni, TConfigPage::AutoTar,
                                 TConfigPage::Benzina, TConfigPage::KCoefficienti, TConfigPage::FiltroBenzina})
            for (QWidget *w : form.Page(page)->findChildren<QWidget *>())
                g << w->geometry();
        for (const char *name : {"EditNameIniettore", "ShapeNameIniettore", "PanelTempiSviluppo"})
            if (auto *w = form.findChild<QWidget *>(QString::fromLatin1(name)))
                g << w->geometry();
        return g;
    };
    form.show();
    const QList<QRect> first = geometries();
    QVERIFY(form.close());
    form.show();
    QCOMPARE(geometries(), first);
    // The EMISSIONI stack keeps its designed gap with the delay map in it.
    auto *map = form.findChild<QWidget *>(QStringLiteral("PanelMappaEmissioni"));
    auto *delay = form.findChild<QWidget *>(QStringLiteral("PanelMappaDelay"));
    auto *param = form.findChild<QWidget *>(QStringLiteral("PanelParamEmissioni"));
    auto *obd = form.findChild<QWidget *>(QStringLiteral("PanelObdLambda"));
    const int gap = obd->y() - param->geometry().bottom() - 1;
    QCOMPARE(delay->y() - map->geometry().bottom() - 1, gap);
    QCOMPARE(param->y() - delay->geometry().bottom() - 1, gap);
    QVERIFY(obd->geometry().bottom() < TConfigPageBase::DesignHeight);
    QVERIFY(!delay->isHidden());
    QVERIFY(form.close());
}

void ConfigLayoutTest::showLoadsCheckBoxesUnderTheGuard()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    QList<bool> guardAtToggle;
    for (auto *b : form.findChildren<QAbstractButton *>())
        if (b->objectName().startsWith(QLatin1String("Check")))
            connect(b, &QAbstractButton::toggled, &form, [&] { guardAtToggle << form.FillingControls; });
    // Every check box the showing loads starts the other way round.
    for (const char *name :
         {"CheckAdattativita", "CheckTagliaExtraIniettate", "CheckAzzeraErroriObd", "CheckAzzeraBlackListObd"}) {
        auto *b = form.findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->blockSignals(true);
        b->setChecked(true);
        b->blockSignals(false);
    }
    form.show();
    QVERIFY(!guardAtToggle.isEmpty());
    QVERIFY(!guardAtToggle.contains(false));
    QVERIFY(!form.FillingControls);
    QVERIFY(form.close());
}

void ConfigLayoutTest::closeRestoresPollAndTimer()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    int closed = 0;
    form.OnClosed = [&closed] { ++closed; };
    const uint32_t identification = uint32_t(m_pers.paramCodes().ParamCodeTable[0]) | 0x14100;
    for (TConfigPage page : {TConfigPage::Cambio, TConfigPage::KCoefficienti, TConfigPage::Emissioni}) {
        form.show();
        QCOMPARE(dm->PollDescriptor(), 1u);
        QVERIFY(!dm->IsTimerIOEnabled());
        QVERIFY(form.TimerDati->isActive());
        QCOMPARE(form.ActivePage(), form.Page(TConfigPage::Cambio));
        form.SetActivePage(page);
        QVERIFY(form.close());
        QCOMPARE(dm->PollDescriptor(), identification);
        QVERIFY(dm->IsTimerIOEnabled());
        QVERIFY(!form.TimerDati->isActive());
    }
    QCOMPARE(closed, 3);
}

void ConfigLayoutTest::escapeDuringTemperatureEditAsks()
{
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.show();
    form.SetActivePage(TConfigPage::Temp);
    form.TempSensorEditing = true;
    m_dialogs.boxes.clear();
    m_dialogs.queueAnswer(qev::BtnNo);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Question);
    QCOMPARE(m_dialogs.boxes[0].buttons, qev::BtnYes | qev::BtnNo);
    QCOMPARE(m_dialogs.boxes[0].text, form.MessageText(300));
    QVERIFY(form.TimerDati->isActive());

    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 2);

    // Another page closes without a question (the edit's end, which the
    // parameters button runs, clears the flag first).
    form.TempSensorEditing = false;
    form.show();
    form.TempSensorEditing = true;
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_dialogs.boxes.size(), 2);
}

void ConfigLayoutTest::gridFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("testLeft");
    QTest::newRow("800") << 800 << 30;
    QTest::newRow("1024") << 1024 << 38;
}

void ConfigLayoutTest::gridFit()
{
    QFETCH(int, width);
    QFETCH(int, testLeft);
    auto dm = makeDataModule();
    TFormConfig form(*dm, &m_dialogs);
    form.resize(width, form.height());
    form.FormResize();
    auto grid = [&form](const char *name) { return form.findChild<QevDrawGrid *>(QString::fromLatin1(name)); };
    QCOMPARE(grid("DrawGridTest")->x(), testLeft);

    // The client area is whole cells, each with its grid line after it, so no
    // last column or row is cut.
    auto wholeCells = [](QevDrawGrid *g) {
        int w = 0, h = 0;
        for (int c = 0; c < g->ColCount(); ++c)
            w += g->ColWidth(c) + g->GridLineWidth();
        for (int r = 0; r < g->RowCount(); ++r)
            h += g->RowHeight(r) + g->GridLineWidth();
        return g->ClientWidth() == w && g->ClientHeight() == h;
    };
    QevDrawGrid *emissions = grid("DrawGridEmissioni");
    QCOMPARE(emissions->ColCount(), 13);
    QCOMPARE(emissions->RowCount(), 5);
    QevDrawGrid *filter = grid("DrawGridFiltro");
    QCOMPARE(filter->ColCount(), dm->GetKMapColCount() + 1);
    // The K map: axis column up to the corner caption, the rest shared.
    QevDrawGrid *k = grid("DrawGridK");
    QCOMPARE(k->ColCount(), dm->GetKMapColCount() + 1);
    QCOMPARE(k->ColWidth(0), form.PanelLabelMappa->x() + form.PanelLabelMappa->width() - k->x());
    for (const char *name : {"DrawGridEmissioni", "DrawGridDelay", "DrawGridAnticipo", "DrawGridDifMaxLevel",
                             "DrawGridFiltro", "DrawGridK", "DrawGridTempGas", "DrawGridPressDiff"})
        QVERIFY2(wholeCells(grid(name)), name);
    // The one-row tables lie under the emissions map.
    QCOMPARE(grid("DrawGridDifMaxLevel")->y(), emissions->y() + emissions->height());
    // Every grid of the pages stays inside its panel.
    for (QevDrawGrid *g : form.findChildren<QevDrawGrid *>()) {
        if (g->isHidden() || !g->parentWidget() || !qobject_cast<TConfigPageBase *>(g->parentWidget()->parentWidget()))
            continue;
        QVERIFY2(g->parentWidget()->rect().contains(g->geometry()), qPrintable(g->objectName()));
    }
}

QTEST_MAIN(ConfigLayoutTest)
#include "configlayout_qtest.moc"
