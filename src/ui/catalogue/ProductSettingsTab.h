#pragma once

#include "common/UiContext.h"
#include "common/WorkspaceTab.h"

#include <QHash>
#include <QWidget>

class DataGrid;
class LookupCombo;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class StockDialog;

// Tab "商品设置": categories and exchange goods side by side above the products, each group
// with its buttons; the products can be narrowed by category or by the start of their code.
class ProductSettingsTab : public QWidget, public WorkspaceTab
{
    Q_OBJECT
public:
    explicit ProductSettingsTab(UiContext &ctx, QWidget *parent = nullptr);

    void applyRights(const RightCheck &hasRight) override;

    DataGrid *categoryGrid() const { return m_categories; }
    DataGrid *exchangeGoodsGrid() const { return m_exchangeGoods; }
    DataGrid *productGrid() const { return m_products; }
    LookupCombo *categoryFilter() const { return m_categoryFilter; }
    QLineEdit *codeFilter() const { return m_codeFilter; }
    // Built on first use and kept; null before.
    StockDialog *stockDialog() const { return m_stock; }

    void reloadCategories();
    void reloadExchangeGoods();
    void reloadProducts();

    void addCategory();
    void editCategory();
    void deleteCategory();
    void addExchangeGoods();
    void editExchangeGoods();
    void deleteExchangeGoods();
    void addProduct();
    void editProduct();
    void stockInOut();
    void deleteProduct();

private:
    using Action = void (ProductSettingsTab::*)();
    struct ButtonDef
    {
        const char *objectName;
        const char16_t *caption;
        const char16_t *right;
        Action action;
    };
    QHBoxLayout *addButtons(QGroupBox *group, std::initializer_list<ButtonDef> buttons);
    // A record dialog in mode "新增", or "编辑" with the code of the grid's current row; the grid
    // concerned is reloaded after each save.
    void filterByCategory();
    void filterByCode();

    UiContext &m_ctx;
    DataGrid *m_categories;
    DataGrid *m_exchangeGoods;
    DataGrid *m_products;
    LookupCombo *m_categoryFilter;
    QLineEdit *m_codeFilter;
    QHash<QString, QPushButton *> m_byRight;
    QPushButton *m_editCategory = nullptr;
    StockDialog *m_stock = nullptr;
};
