// Measure units and the conversion between the units the user may choose.
#pragma once

// The registry stores the ordinal.
enum TEnumMeasureUnit : int {
    muNone,
    muCelsius,
    muFahrenheit,
    muKelvin,
    muPsi,
    muBar,
    muMilliBar,
    muMilliPsi,
    muSecond,
    muMillisecond,
    muMicrosecond,
    muMinutes,
    muHours,
    muDays,
    muVolt,
    muMillivolt,
    muAmpere,
    muMilliAmpere,
    muPercentage,
    muHertz,
    muRpm,
    muRpSecond,
    muKmS,
    muMphH,
    muMS,
    muMgStr,
    muKgH,
    muNewtonMeter,
    muMilliPsiOnV,
    muMilliBarOnV,
    muCount,
};

// Converts value from one unit to another (temperature and pressure pairs;
// every other pair keeps the value). Equal units, or muNone on either side,
// give the value untouched. precision 0: no rounding; else the result is
// rounded to the decimal position of precision (0.01 keeps hundredths, 0.1
// tenths, 1 units), an exact half going to the even neighbour.
double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value, double precision);

// The rounding step alone: value rounded to the decimal position of precision.
double RoundToPrecision(double value, double precision);
