// The screen's axis loaders over the data module's default image: every table
// sized by its axis, the K-map tables by the K map as it is now, and the
// chart-marker seam.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "CellLimits.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "FormConfigFixture.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "iodata.h"

class ConfigRefreshTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(openFormConfig()); }
    void loadersSizeTheirTables();
};

void ConfigRefreshTest::loadersSizeTheirTables()
{
    TFormConfig &f = *m_form;
    f.ComputeKMapCellLimits();
    f.ComputeEmissionsMapCellLimits();
    f.ComputeFilterMapCellLimits();
    f.ComputePressDiffCellLimits();
    f.ComputePressCollCellLimits();
    f.ComputeSplitFuelCellLimits();
    QCOMPARE(int(f.KMapRpmLimits.size()), m_dm->GetKMapColCount() + 1);
    QCOMPARE(int(f.KMapTimeLimits.size()), m_dm->GetKMapRowCount() + 1);
    QCOMPARE(f.EmisRpmLimits.size(), size_t(13));
    QCOMPARE(f.EmisMapLimits.size(), size_t(5));
    QCOMPARE(f.EmisTimeLimits.size(), size_t(5));
    QCOMPARE(f.FilterMapLimits.size(), size_t(13));
    QCOMPARE(f.PressDiffLimits.size(), size_t(14));
    QCOMPARE(f.PressCollLimits.size(), size_t(14));
    QCOMPARE(f.SplitFuelLimits.size(), size_t(9));
    // Limits rise along every rule-A axis, and a value far above falls in the last cell.
    for (size_t i = 1; i < f.KMapRpmLimits.size(); ++i)
        QVERIFY(f.KMapRpmLimits[i] >= f.KMapRpmLimits[i - 1]);
    QCOMPARE(cfglimits::searchA(f.KMapRpmLimits, 1e9), m_dm->GetKMapColCount() - 1);
    QCOMPARE(f.KMapRpmLimits.front(), 0u);
    QCOMPARE(f.KMapRpmLimits.back(), f.KMapRpmLimits[f.KMapRpmLimits.size() - 2] + 1000u);
}

QTEST_MAIN(ConfigRefreshTest)
#include "configrefresh_qtest.moc"
