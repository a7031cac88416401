// Value conversion of the data items: raw ECU integers <-> user values.
#include <climits>
#include <cmath>

#include "QevNumber.h"
#include "SerialData.h"

// Converts item values between the ECU's raw integers and user units, in both directions.
// EcuToUser and UserToEcu, with their indexed forms, all pass through convertToUser or
// convertToEcu, which choose the path by m_transformation. Failures travel in the return value as
// special codes such as kNoTable, so callers must test the result before using it. Reading masks,
// sign-extends, transforms and then rounds to the precision; writing clamps to the limits, inverts
// the transformation and finally merges the bits outside the mask.
int TQevSerialData::truncToInt(double r)
{
    if (!std::isfinite(r) || r >= 2147483648.0 || r <= -2147483649.0)
        return INT_MIN;  // fits no element: every write refuses it
    return int(std::trunc(r));
}

// Adds half a unit away from zero and lets truncToInt cut the rest: 2.5 becomes 3 and -2.5 becomes
// -3.
int TQevSerialData::roundHalfAway(double r)
{
    return truncToInt(r < 0 ? r - 0.5 : r + 0.5);
}

// Starts from the item's own coefficients and replaces each one that has an external number. The
// flag stops endless recursion when that number's GetValue leads back here.
std::array<double, 4> TQevSerialData::GetCoefficients()
{
    std::array<double, 4> k = m_coeff;
    if (m_inCoefficients)
        return k;  // an external coefficient that depends on this item: use the properties
    m_inCoefficients = true;
    for (int i = 0; i < 4; ++i) {
        TQevNumber *ext = m_extCoeff[i];
        if (!ext)
            continue;
        double v = ext->GetValue();
        if (TBaseTransformation *t = m_coeffTransformation[i]) {
            double out = v;
            // Only a return of 0 accepts the transformed value; otherwise the untransformed one is
            // used.
            if (t->Transform(v, &out) == 0)
                v = out;
        }
        k[i] = v;
    }
    m_inCoefficients = false;
    return k;
}

// Needs at least two points in strictly rising or falling order, since neighbouring equal values
// would divide by zero. Values outside the table extend the first or last segment. With f 0, 10,
// 20 and t 0, 100, 400, v = 15 gives 400 - 300 * 5 / 10 = 250, and v = 25 gives 550.
double TQevSerialData::interpolate(const QList<double> &f, const QList<double> &t, double v)
{
    const qsizetype n = f.size();
    const bool rising = f[n - 1] > f[0];
    qsizetype c = n - 1;
    for (qsizetype i = 1; i < n; ++i) {
        if (rising ? f[i] >= v : f[i] <= v) {
            c = i;
            break;
        }
    }
    return t[c] - (t[c] - t[c - 1]) * (f[c] - v) / (f[c] - f[c - 1]);
}

double TQevSerialData::roundToPrecision(double u) const
{
    // The nearest multiple of the precision, a tie going up. Decided on the
    // quotient with a small tolerance, so that 0.125 / 0.05 counts as the tie it
    // is in decimal; a precision of 1/n is applied as a division by n so that
    // 0.01 keeps exact hundredths.
    const double q = u / m_precision;
    // For 0.125 at precision 0.05, q is about 2.5, lo is 2 and k becomes 3; inv is 20, so the
    // result is 3 / 20 = 0.15.
    const double lo = std::floor(q);
    const double k = (q - lo < 0.5 - 1e-9) ? lo : lo + 1;
    const double inv = 1.0 / m_precision;
    const double n = std::nearbyint(inv);
    if (n >= 1 && std::fabs(inv - n) <= 1e-9 * n)
        return k / n;
    return k * m_precision;
}

double TQevSerialData::convertToUser(int raw, int index, bool indexed)
{
    std::array<double, 4> k = m_coeff;
    if (m_transformation == ttFormula || m_transformation == ttNonLinearTabled)
        k = GetCoefficients();

    int r = raw & m_dataMask;
    // The sign comes from the top bit of the element, not of the mask: one byte 0xFE reads as -2,
    // but under mask 0x0F the result stays positive.
    if (m_signed)
        r = (m_dataLength == 2) ? int(int16_t(uint16_t(r & 0xFFFF))) : int(int8_t(uint8_t(r & 0xFF)));
    const double x = r;

    double u = 0;
    switch (m_transformation) {
    case ttNone:
        u = x;
        break;
    case ttFormula: {
        const double den = x * k[2] + k[3];
        // The codes return at once, because rounding to the precision could alter them.
        if (den == 0)
            return kZeroDenominator;
        u = (x * k[0] + k[1]) / den;
        break;
    }
    case ttTabled: {
        bool found = false;
        for (qsizetype i = 0; i < m_tableEcu.size(); ++i) {
            // There is no break, so the last of several equal ECU values decides.
            if (x == m_tableEcu[i]) {
                u = m_tableUser[i];
                found = true;
            }
        }
        if (!found)
            return kNoTable;
        break;
    }
    case ttNonLinearTabled: {
        if (!m_tableInterpolable)
            return kNoTable;
        const double den = x * k[2] + k[3];
        if (den == 0)
            return kZeroDenominator;
        u = interpolate(m_tableEcu, m_tableUser, (x * k[0] + k[1]) / den);
        break;
    }
    case ttCustom:
        u = indexed ? ConvertToUserIndexCustom(r, index) : ConvertToUserCustom(r);
        break;
    }
    if (m_precision != 0)
        u = roundToPrecision(u);
    return u;
}

int TQevSerialData::convertToEcu(double user, int index, bool indexed, int *current)
{
    std::array<double, 4> k = m_coeff;
    if (m_transformation == ttFormula || m_transformation == ttNonLinearTabled)
        k = GetCoefficients();

    double x = user;
    // Two zero limits mean that no limits are set.
    if (!m_disableLimits && (m_valueMin != 0 || m_valueMax != 0)) {
        if (x > m_valueMax)
            x = m_valueMax;
        else if (x < m_valueMin)
            x = m_valueMin;
    }

    int r = 0;
    switch (m_transformation) {
    case ttNone:
        r = truncToInt(x);
        break;
    case ttFormula: {
        // Solves u = (x * k0 + k1) / (x * k2 + k3) for x. With coefficients 0.5, -10, 0, 1, raw
        // 100 reads as 40, and 40 gives (-10 - 40) / -0.5 = 100.
        const double den = x * k[2] - k[0];
        if (den == 0)
            return kZeroDenominator;
        r = roundHalfAway((k[1] - x * k[3]) / den);
        break;
    }
    case ttTabled: {
        // Stays in place when no row equals the clamped value exactly, and is then returned before
        // any merge.
        r = kNoTable;
        for (qsizetype i = 0; i < m_tableUser.size(); ++i) {
            if (x == m_tableUser[i]) {
                r = roundHalfAway(m_tableEcu[i]);
                break;
            }
        }
        break;
    }
    case ttNonLinearTabled: {
        if (!m_tableInterpolable)
            return kNoTable;
        // Undoes the reading steps in reverse order: first the table with its columns swapped,
        // then the formula.
        const double w = interpolate(m_tableUser, m_tableEcu, x);
        const double den = w * k[2] - k[0];
        if (den == 0)
            return kZeroDenominator;
        r = roundHalfAway((k[1] - w * k[3]) / den);
        break;
    }
    case ttCustom:
        r = indexed ? ConvertToEcuIndexCustom(x, index, current ? *current : 0) : ConvertToEcuCustom(x);
        break;
    }
    // A value that cannot be written needs no merge (and the write refuses it).
    if (IsSentinel(r) || !FitsElement(r))
        return r;

    if (current && !IsFullMask()) {
        // Only the bits of the mask are ours: the others come fresh from the ECU.
        if (!rereadQuietly())
            return kMergeFailed;
        // With 0xA5 in the ECU, mask 0x0F and new value 0x03, this gives 0xA0 | 0x03 = 0xA3.
        r = (*current & ~m_dataMask) | (r & m_dataMask);
    }
    return r;
}

double TQevSerialData::EcuToUser(int raw)
{
    return convertToUser(raw, -1, false);
}

double TQevSerialData::EcuToUserIndexed(int raw, int index)
{
    return convertToUser(raw, index, true);
}

int TQevSerialData::UserToEcu(double user, int *current)
{
    return convertToEcu(user, -1, false, current);
}

int TQevSerialData::UserToEcuIndexed(double user, int index, int *current)
{
    return convertToEcu(user, index, true, current);
}
