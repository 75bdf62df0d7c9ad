#include "Points.h"

#include <cmath>

namespace Points {

double earned(long double sum, bool decimalPoints)
{
    if (decimalPoints)
        return double(sum);
    // Whole points, cut toward zero; the tolerance keeps 2.9999999 (binary noise of 3) at 3.
    const long double eps = 1e-9L;
    return double(sum >= 0 ? std::floor(sum + eps) : -std::floor(-sum + eps));
}

qint64 units(double points)
{
    return qint64(std::llround(points * 10000.0));
}

double rounded(double points)
{
    return double(units(points)) / 10000.0;
}

}
