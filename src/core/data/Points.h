#pragma once

#include <QtGlobal>

// Member points are plain numbers (HYJF, DHJF, SYJF), not money. What is earned is worked out
// on a sum and cut to whole points unless decimal points are on; what is compared (enough
// points for an exchange) is compared to four decimal places, so that binary noise in a sum of
// fractions never refuses an exchange the operator sees as covered.
namespace Points {

// The points of a sum of amounts over points factors: cut toward zero to whole points unless
// decimal points are on.
double earned(long double sum, bool decimalPoints);

// Points as a count of 0.0001, rounded half away from zero: the form in which two figures of
// points are compared.
qint64 units(double points);
// Points kept to four decimal places.
double rounded(double points);

}
