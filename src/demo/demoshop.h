#pragma once

#include <QStringList>

namespace tavrin {

class ShopDatabase;

// Fills an empty shop database with a small café: about 40 articles in six types, two staff
// accounts and a week of trading up to now, booked through the same logic as the program's
// windows (purchases, moves to the bar, checkouts, handovers with their snapshots). The week ends
// as a real one would: a few articles at or below their warning level, some sold out at the bar,
// one bought above its selling price. The accounts and who is on duty go to report.
bool fillDemoShop(ShopDatabase& db, QStringList* report);

} // namespace tavrin
