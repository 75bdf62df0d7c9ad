#pragma once

#include "data/PagedQuery.h"

// A member's account history: every movement of stored value, points and service counts, newest
// first, each with the balances it left. Rows come from the top-ups and transfers, the paid sales
// and returns, the count uses, the points exchanges and the count purchases, each read through
// the member's index.
//
// Balances run backward from the card as it is today (KNAMT, HYJF and the uses left of each
// service), so the newest row always shows the card. A figure nobody recorded (points of sales
// and count purchases older than the columns that keep them) reads "—", and that balance stays
// empty from there back. The last row, "期初", holds the balances before the oldest movement.
//
// Columns: SEQ (the order), DOCDAT, KIND, REF, DAMT, BAMT (money units), DJF, BJF, PLUNAME, DNUM,
// BNUM, OPER. A figure not recorded is the text "—"; one that does not apply is NULL.
namespace AccountHistory {

PagedQuery query(qlonglong vipId);
// The text of a figure nobody recorded.
QString unknown();

}
