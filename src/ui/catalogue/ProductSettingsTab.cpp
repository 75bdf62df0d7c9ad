/*
 * Builds the product settings tab from three grids: categories, exchange goods and products. Each
 * grid has a button row, and every button is also kept under its right text so that applyRights
 * can enable or disable it. Add and edit open a record dialog and reload only that dialog's grid;
 * deletes go through CatalogueService and reload on success. The product grid is narrowed either
 * by the category drop-down or by the code box, never both at once. Bookings in the shared stock
 * dialog are broadcast through the context's change signal, which reloads both grids that show
 * stock.
 */
#include "ProductSettingsTab.h"

#include "CategoryDialog.h"
#include "ExchangeGoodsDialog.h"
#include "ProductDialog.h"
#include "StockDialog.h"
#include "catalogue/CatalogueService.h"
#include "common/Buttons.h"
#include "common/DataGrid.h"
#include "common/LookupCombo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

ProductSettingsTab::ProductSettingsTab(UiContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("tab_products"));
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    auto *top = new QSplitter(Qt::Horizontal, split);

    auto *categoryBox = new QGroupBox(QStringLiteral("类别设置"), top);
    auto *cl = new QVBoxLayout(categoryBox);
    cl->addLayout(addButtons(categoryBox, {
        {"btn_adddept", u"添加类别", u"添加类别", &ProductSettingsTab::addCategory},
        {"btn_editdept", u"修改类别", u"修改类别", &ProductSettingsTab::editCategory},
        {"btn_deldept", u"删除类别", u"删除类别", &ProductSettingsTab::deleteCategory},
    }));
    // Looked up by its right text once addButtons has filled m_byRight. The double-click handler
    // reads its enabled state, so a group without the edit right cannot edit by double click
    // either.
    m_editCategory = m_byRight.value(QStringLiteral("修改类别"));
    m_categories = new DataGrid(QStringLiteral("cg_basdept"), categoryBox);
    m_categories->setColumns({GridColumn::integer(QStringLiteral("类别ID"), QStringLiteral("DPTID")).hide(),
                              GridColumn::text(QStringLiteral("类别编码"), QStringLiteral("DPTNO")),
                              GridColumn::text(QStringLiteral("类别名称"), QStringLiteral("DPTNAME"))});
    m_categories->setFitToWidth(true);
    cl->addWidget(m_categories);
    // A double click edits, for those who may edit.
    connect(m_categories, &DataGrid::rowActivated, this, [this] {
        if (m_editCategory->isEnabled())
            editCategory();
    });

    auto *exchangeBox = new QGroupBox(QStringLiteral("兑换商品设置"), top);
    auto *el = new QVBoxLayout(exchangeBox);
    el->addLayout(addButtons(exchangeBox, {
        {"btn_adddhplu", u"添加商品", u"兑换商品添加", &ProductSettingsTab::addExchangeGoods},
        {"btn_editdhplu", u"修改商品", u"兑换商品修改", &ProductSettingsTab::editExchangeGoods},
        {"btn_deldhplu", u"删除商品", u"兑换商品删除", &ProductSettingsTab::deleteExchangeGoods},
    }));
    m_exchangeGoods = new DataGrid(QStringLiteral("cg_basdhplu"), exchangeBox);
    m_exchangeGoods->setColumns({GridColumn::integer(QStringLiteral("商品ID"), QStringLiteral("PLUID")).hide(),
                                 GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                                 GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                                 GridColumn::number(QStringLiteral("库存数量"), QStringLiteral("KCQTY"), -1),
                                 GridColumn::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF"), -1)});
    m_exchangeGoods->setFitToWidth(true);
    el->addWidget(m_exchangeGoods);
    top->addWidget(categoryBox);
    top->addWidget(exchangeBox);
    // Extra width is split two parts to categories and three parts to exchange goods.
    top->setStretchFactor(0, 2);
    top->setStretchFactor(1, 3);

    auto *productBox = new QGroupBox(QStringLiteral("商品详细信息设置"), split);
    auto *pl = new QVBoxLayout(productBox);
    QHBoxLayout *bar = addButtons(productBox, {
        {"btn_addplu", u"添加商品", u"添加商品", &ProductSettingsTab::addProduct},
        {"btn_editplu", u"修改商品", u"修改商品", &ProductSettingsTab::editProduct},
        {"btn_jhplu", u"商品进退货", u"商品进货", &ProductSettingsTab::stockInOut},
        {"btn_delplu", u"删除商品", u"删除商品", &ProductSettingsTab::deleteProduct},
    });
    m_categoryFilter = new LookupCombo(productBox);
    m_categoryFilter->setObjectName(QStringLiteral("cx_deptfilter"));
    m_categoryFilter->setMinimumWidth(140);
    m_codeFilter = new QLineEdit(productBox);
    m_codeFilter->setObjectName(QStringLiteral("cx_plunofilter"));
    m_codeFilter->setClearButtonEnabled(true);
    m_codeFilter->setMinimumWidth(140);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("按类别过滤"), productBox));
    bar->addWidget(m_categoryFilter);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("商品编码"), productBox));
    bar->addWidget(m_codeFilter);
    pl->addLayout(bar);
    m_products = new DataGrid(QStringLiteral("cg_bassp"), productBox);
    m_products->setColumns({GridColumn::integer(QStringLiteral("商品ID"), QStringLiteral("PLUID")).hide(),
                            GridColumn::text(QStringLiteral("类别编码"), QStringLiteral("DPTNAME")),
                            GridColumn::text(QStringLiteral("商品编码"), QStringLiteral("PLUNO")),
                            GridColumn::text(QStringLiteral("商品名称"), QStringLiteral("PLUNAME")),
                            GridColumn::money(QStringLiteral("零售单价"), QStringLiteral("SLPRC")),
                            GridColumn::money(QStringLiteral("进货单价"), QStringLiteral("CSPRC")),
                            GridColumn::number(QStringLiteral("进货折扣"), QStringLiteral("JHZK")),
                            GridColumn::number(QStringLiteral("库存数量"), QStringLiteral("KCQTY"), -1),
                            GridColumn::number(QStringLiteral("最低折扣"), QStringLiteral("ZDZK")),
                            GridColumn::text(QStringLiteral("提成方式"), QStringLiteral("TCFS")),
                            GridColumn::number(QStringLiteral("提成金额"), QStringLiteral("TCAMT")),
                            GridColumn::number(QStringLiteral("库存下限"), QStringLiteral("KCTX"), -1),
                            GridColumn::number(QStringLiteral("兑换积分"), QStringLiteral("DHJF"), -1),
                            GridColumn::number(QStringLiteral("积分系数"), QStringLiteral("VIPRAT"), -1)});
    m_products->setFitToWidth(true);
    pl->addWidget(m_products);

    split->addWidget(top);
    split->addWidget(productBox);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);

    // The category filter reacts to a change of index and the code filter to each keystroke; each
    // handler resets the other filter with that filter's signals blocked.
    connect(m_categoryFilter, &QComboBox::currentIndexChanged, this, &ProductSettingsTab::filterByCategory);
    // A single booking refreshes both grids that show a KCQTY column.
    connect(&m_ctx.changes, &DataChanges::stockChanged, this, [this] {
        reloadProducts();
        reloadExchangeGoods();
    });
    connect(m_codeFilter, &QLineEdit::textChanged, this, &ProductSettingsTab::filterByCode);

    // Categories load first, so the filter drop-down has its list before the products appear. The
    // drop-down's signals are blocked during the refill, so this first load does not run
    // filterByCategory.
    reloadCategories();
    reloadExchangeGoods();
    reloadProducts();
}

// Makes one button per entry, connects its click to the member action and records it under its
// right text. m_byRight is a hash, so a right text used twice would keep only the last button; the
// ten rights given in the constructor are all different.
QHBoxLayout *ProductSettingsTab::addButtons(QGroupBox *group, std::initializer_list<ButtonDef> buttons)
{
    auto *row = new QHBoxLayout;
    for (const ButtonDef &def : buttons) {
        QPushButton *b = dialogButton(QString::fromUtf16(def.caption), QString::fromLatin1(def.objectName), group);
        connect(b, &QPushButton::clicked, this, def.action);
        m_byRight.insert(QString::fromUtf16(def.right), b);
        row->addWidget(b);
    }
    row->addStretch(1);
    return row;
}

// Buttons are matched by right text, not by caption. The two buttons captioned 添加商品 therefore
// follow different rights, 兑换商品添加 and 添加商品.
void ProductSettingsTab::applyRights(const RightCheck &hasRight)
{
    for (auto it = m_byRight.cbegin(); it != m_byRight.cend(); ++it)
        it.value()->setEnabled(hasRight(it.key()));
}

void ProductSettingsTab::reloadCategories()
{
    const RecordSet rows = CatalogueService(m_ctx.db).categories();
    m_categories->setRecordSet(rows);
    // The filter's list follows the categories and keeps its choice while that still exists.
    const QVariant chosen = m_categoryFilter->value();
    {
        // Blocked so that the refill and the restore do not fire currentIndexChanged and run
        // filterByCategory, which would also clear the code box.
        const QSignalBlocker quiet(m_categoryFilter);
        m_categoryFilter->setSource(rows, {GridColumn::text(QStringLiteral("类别名称"), QStringLiteral("DPTNAME"))},
                                    QStringLiteral("DPTNAME"), QStringLiteral("DPTNAME"), true);
        // When setValue finds no row for the remembered value any more, the first entry is chosen
        // instead.
        if (chosen.isNull() || !m_categoryFilter->setValue(chosen))
            m_categoryFilter->setCurrentIndex(0);
    }
    // Signals were blocked, so when the remembered category was lost, the grid filter is reset
    // here by hand. When the category survived, the existing filter still holds the right name and
    // nothing is rerun.
    if (!chosen.isNull() && m_categoryFilter->value().isNull())
        filterByCategory();
}

void ProductSettingsTab::reloadExchangeGoods()
{
    m_exchangeGoods->setRecordSet(CatalogueService(m_ctx.db).exchangeGoods());
}

void ProductSettingsTab::reloadProducts()
{
    m_products->setRecordSet(CatalogueService(m_ctx.db).products());
}

void ProductSettingsTab::filterByCategory()
{
    const QString name = m_categoryFilter->currentText().trimmed();
    // One filter at a time: the code box no longer applies.
    {
        // Blocked so that clearing the code box does not run filterByCode, which would reset the
        // category this call has just read.
        const QSignalBlocker quiet(m_codeFilter);
        m_codeFilter->clear();
    }
    // A blank choice removes the filter and shows every product.
    if (name.isEmpty()) {
        m_products->setRowFilter({});
        return;
    }
    // The chosen text is trimmed and compared without regard to case, so choosing drinks keeps
    // rows whose DPTNAME is Drinks.
    m_products->setRowFilter([name](const RecordSet &rs, int row) {
        return rs.value(row, QStringLiteral("DPTNAME")).toString().compare(name, Qt::CaseInsensitive) == 0;
    });
}

void ProductSettingsTab::filterByCode()
{
    // A prefix match on PLUNO, ignoring case: typing a1 keeps A100 and a1x but not BA1.
    const QString prefix = m_codeFilter->text().trimmed();
    {
        // Blocked so that moving the drop-down to its first entry does not run filterByCategory,
        // which would clear the box being typed in.
        const QSignalBlocker quiet(m_categoryFilter);
        m_categoryFilter->setCurrentIndex(0);
    }
    // A blank box, or one holding only spaces, shows all products.
    if (prefix.isEmpty()) {
        m_products->setRowFilter({});
        return;
    }
    m_products->setRowFilter([prefix](const RecordSet &rs, int row) {
        return rs.value(row, QStringLiteral("PLUNO")).toString().startsWith(prefix, Qt::CaseInsensitive);
    });
}

void ProductSettingsTab::addCategory()
{
    // The callback reloads the category grid, which also refreshes the filter list.
    openRecordDialog<CategoryDialog>(m_ctx, this, [this] { reloadCategories(); });
}

void ProductSettingsTab::editCategory()
{
    // Edit mode takes the code from the DPTNO column of the grid's current row.
    openRecordDialog<CategoryDialog>(m_ctx, this, [this] { reloadCategories(); }, m_categories, QStringLiteral("DPTNO"));
}

void ProductSettingsTab::deleteCategory()
{
    // With no row selected, the button does nothing and shows nothing.
    if (!m_categories->hasCurrent())
        return;
    // Id, code and name are all passed. The outcome is always shown, whether success or refusal,
    // and the grid reloads only on success.
    const OpResult r = CatalogueService(m_ctx.db).deleteCategory(
        m_categories->currentValue(QStringLiteral("DPTID")), m_categories->currentValue(QStringLiteral("DPTNO")).toString(),
        m_categories->currentValue(QStringLiteral("DPTNAME")).toString());
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reloadCategories();
}

void ProductSettingsTab::addExchangeGoods()
{
    openRecordDialog<ExchangeGoodsDialog>(m_ctx, this, [this] { reloadExchangeGoods(); });
}

void ProductSettingsTab::editExchangeGoods()
{
    // Exchange goods are opened by PLUNO, the same column used for products.
    openRecordDialog<ExchangeGoodsDialog>(m_ctx, this, [this] { reloadExchangeGoods(); }, m_exchangeGoods, QStringLiteral("PLUNO"));
}

void ProductSettingsTab::deleteExchangeGoods()
{
    if (!m_exchangeGoods->hasCurrent())
        return;
    const OpResult r = CatalogueService(m_ctx.db).deleteExchangeGoods(
        m_exchangeGoods->currentValue(QStringLiteral("PLUID")), m_exchangeGoods->currentValue(QStringLiteral("PLUNO")).toString());
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reloadExchangeGoods();
}

void ProductSettingsTab::addProduct()
{
    openRecordDialog<ProductDialog>(m_ctx, this, [this] { reloadProducts(); });
}

void ProductSettingsTab::editProduct()
{
    openRecordDialog<ProductDialog>(m_ctx, this, [this] { reloadProducts(); }, m_products, QStringLiteral("PLUNO"));
}

void ProductSettingsTab::stockInOut()
{
    if (!m_products->hasCurrent())
        return;
    // Reads one column of the current product row by its name.
    const auto field = [this](const char16_t *name) { return m_products->currentValue(QString::fromUtf16(name)); };
    StockBooking product;
    product.categoryName = field(u"DPTNAME").toString();
    // The category decides whether stock may be booked at all. For a refused category the message
    // is shown and no dialog opens.
    if (const OpResult stockable = CatalogueService::checkStockable(product.categoryName); !stockable.ok) {
        m_ctx.prompter.show(this, stockable);
        return;
    }
    product.productCode = field(u"PLUNO").toString();
    product.productName = field(u"PLUNAME").toString();
    // Prices are converted through Money::fromStored, while the discount is read as a plain
    // double.
    product.purchasePrice = Money::fromStored(field(u"CSPRC"));
    product.retailPrice = Money::fromStored(field(u"SLPRC"));
    product.purchaseDiscount = field(u"JHZK").toDouble();
    // Built on first use and kept, so the connection from booked to stockChanged is made only once
    // and one booking emits the change once.
    if (!m_stock) {
        m_stock = new StockDialog(m_ctx, this);
        connect(m_stock, &StockDialog::booked, &m_ctx.changes, &DataChanges::stockChanged);
    }
    // The current stock from the grid row is handed over together with the product each time,
    // before the modal exec.
    m_stock->setProduct(product, field(u"KCQTY").toDouble());
    m_stock->exec();
}

void ProductSettingsTab::deleteProduct()
{
    if (!m_products->hasCurrent())
        return;
    // The product is identified by PLUID and PLUNO, and the grid reloads only on success.
    const OpResult r = CatalogueService(m_ctx.db).deleteProduct(m_products->currentValue(QStringLiteral("PLUID")),
                                                                m_products->currentValue(QStringLiteral("PLUNO")).toString());
    m_ctx.prompter.show(this, r);
    if (r.ok)
        reloadProducts();
}
