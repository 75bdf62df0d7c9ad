#pragma once

#include "data/Money.h"
#include "data/OpResult.h"
#include "data/RecordSet.h"
#include "data/RecordStore.h"

class Database;

// One booking of goods received from a supplier or sent back, for one product, with the
// product's values as the operator saw them.
struct StockBooking
{
    enum class Direction { In, Out };

    Direction direction = Direction::In;
    QString productCode;       // PLUNO
    QString productName;       // PLUNAME
    QString categoryName;      // DPTNAME
    Money purchasePrice;       // CSPRC
    Money retailPrice;         // SLPRC
    double purchaseDiscount = 0;   // JHZK
    QString quantity;          // as typed: a decimal number, up to four places kept
    QString remark;
};

// Categories, products, exchange goods and staff, and the stock movements of products.
class CatalogueService
{
public:
    explicit CatalogueService(Database &db);

    // Products of this category are services: no stock, no stock movements, the service rate.
    static QString serviceCategory() { return QStringLiteral("服务类"); }
    static bool isServiceCategory(const QString &categoryName) { return categoryName == serviceCategory(); }
    // Services carry no stock: refused before any stock dialog opens, and again when booking.
    static OpResult checkStockable(const QString &categoryName);

    RecordSet categories() const;      // B03
    RecordSet products() const;        // B05
    RecordSet exchangeGoods() const;   // B04
    RecordSet staff() const;           // B07

    RecordStore categoryStore() const;        // B03 keyed by DPTNO
    RecordStore productStore() const;         // B05 keyed by PLUNO
    RecordStore exchangeGoodsStore() const;   // B04 keyed by PLUNO
    RecordStore staffStore() const;           // B07 keyed by PSNNO

    // Each deletes the one row with that id; the code is what the message names.
    // Refused while a product names the category.
    OpResult deleteCategory(const QVariant &id, const QString &code, const QString &name);
    // Refused while a count balance or a sale line refers to the product.
    OpResult deleteProduct(const QVariant &productId, const QString &code);
    // Exchange goods and staff are deleted whatever refers to them.
    OpResult deleteExchangeGoods(const QVariant &id, const QString &code);
    OpResult deleteStaff(const QVariant &id, const QString &code);

    // Writes the movement row and changes the product's stock together. Stock out negates the
    // quantity and the amount; there is no check of the sign or of the stock left.
    OpResult bookStock(const StockBooking &booking, const QString &operatorName);

private:
    Database &m_db;
};
