/*
 * An editing dialog for one stored report template, with page settings, titles and footers on the
 * left and an ordered list of bands on the right, plus an editor for the selected band. The bands
 * live in m_bands, and the widgets show only the band at m_band. keepBand copies the widgets back
 * into m_bands before any switch, move, add or read, so current() can rebuild the whole template
 * from m_bands and the page widgets. m_loading silences the list's row-change handler while code
 * sets the row itself, and m_saved holds the last stored template, which reject compares with
 * current() to ask about unsaved changes.
 */
#include "ReportDesigner.h"

#include "GridData.h"
#include "ReportActions.h"
#include "common/Buttons.h"
#include "common/UiContext.h"
#include "data/Query.h"
#include "reports/ReportPlaceholders.h"
#include "reports/ReportStore.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = ReportTemplate;

// Column order of the columns table; ColumnCount ends the list and gives the table's column count.
enum Col { Shown, Field, Caption, Width, Align, Format, Total, ColumnCount };

// The choices of a column's alignment, format and footer, in the order of their enums.
const QStringList &alignNames()
{
    static const QStringList n = {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")};
    return n;
}
const QStringList &formatNames()
{
    static const QStringList n = {QStringLiteral("文本"), QStringLiteral("金额"), QStringLiteral("0.00"), QStringLiteral("整数"),
                                  QStringLiteral("日期"), QStringLiteral("日期时间"), QStringLiteral("是/否")};
    return n;
}
const QStringList &totalNames()
{
    static const QStringList n = {QStringLiteral("无"), QStringLiteral("求和"), QStringLiteral("计数")};
    return n;
}

// A cell chosen from a short list, edited in a drop-down.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    ChoiceDelegate(QStringList choices, QObject *parent) : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_choices);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A text that is not in the list, or is empty, selects the first choice rather than none.
        static_cast<QComboBox *>(editor)->setCurrentIndex(qMax(0, int(m_choices.indexOf(index.data().toString()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model stores the choice's text, not its index; chosen() maps the text back when the
        // table is read.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_choices;
};

template <class E>
E chosen(const QStringList &names, const QTableWidgetItem *item)
{
    // The enum value is the text's position in the list; a missing item or unknown text gives
    // position 0, the first value. Example: "居中" is at 1 in alignNames(), so it yields the second
    // Align value.
    return E(qMax(0, int(names.indexOf(item ? item->text() : QString()))));
}

QDoubleSpinBox *millimetres(QWidget *parent, const QString &name, double most)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Range 0 up to the given maximum, one decimal place, with a millimetre suffix.
    box->setRange(0, most);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

QString kindName(T::Band::Kind k)
{
    switch (k) {
    case T::Band::Kind::Table: return QStringLiteral("表格");
    case T::Band::Kind::Card: return QStringLiteral("卡片");
    case T::Band::Kind::Text: return QStringLiteral("文字");
    }
    // Reached only for a kind outside the three cases, and gives an empty name.
    return {};
}

}

ReportDesigner::ReportDesigner(UiContext &ctx, ReportActions &actions, const Key &key, const ReportTemplate &t, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_actions(actions), m_key(key), m_datasets(actions.datasets(actions.grid(key.pguid)))
{
    setObjectName(QStringLiteral("frm_rptdesign"));
    setWindowTitle(QStringLiteral("报表设计 — %1").arg(key.name));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // The page, the titles and the page footer on the left.
    auto *left = new QVBoxLayout;
    body->addLayout(left, 2);
    auto *pageBox = new QGroupBox(QStringLiteral("页面"), this);
    auto *page = new QFormLayout(pageBox);
    m_paper = new QComboBox(pageBox);
    m_paper->setObjectName(QStringLiteral("cx_paper"));
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"), QStringLiteral("80毫米卷纸")});
    m_orientation = new QComboBox(pageBox);
    m_orientation->setObjectName(QStringLiteral("cx_orientation"));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    page->addRow(QStringLiteral("纸张"), m_paper);
    page->addRow(QStringLiteral("方向"), m_orientation);
    // The four margin boxes are made in top, bottom, left, right order, the same order that load
    // and current use.
    const char *marginNames[] = {"cx_margintop", "cx_marginbottom", "cx_marginleft", "cx_marginright"};
    auto *margins = new QGridLayout;
    const QString marginCaptions[] = {QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("左"), QStringLiteral("右")};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(pageBox, QString::fromLatin1(marginNames[i]), 100);
        // Two boxes per row: i / 2 is the row, and each pair takes a label column and a box
        // column. Example: i = 3 goes to row 1, columns 2 and 3.
        margins->addWidget(new QLabel(marginCaptions[i], pageBox), i / 2, (i % 2) * 2);
        margins->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }
    page->addRow(QStringLiteral("边距"), margins);
    m_font = new QFontComboBox(pageBox);
    m_font->setObjectName(QStringLiteral("cx_font"));
    m_font->setWritingSystem(QFontDatabase::SimplifiedChinese);
    m_fontSize = new QDoubleSpinBox(pageBox);
    m_fontSize->setObjectName(QStringLiteral("cx_fontsize"));
    m_fontSize->setRange(5, 36);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    page->addRow(QStringLiteral("字体"), m_font);
    page->addRow(QStringLiteral("字号"), m_fontSize);
    left->addWidget(pageBox);

    auto *placeholders = new QToolButton(this);
    placeholders->setObjectName(QStringLiteral("btn_placeholder"));
    placeholders->setText(QStringLiteral("插入占位符"));
    placeholders->setPopupMode(QToolButton::InstantPopup);
    placeholders->setFocusPolicy(Qt::StrongFocus);
    auto *menu = new QMenu(placeholders);
    menu->setObjectName(QStringLiteral("menu_placeholder"));
    // Fixed placeholders come first, then one submenu per dataset listing each field as
    // "[dataset.field]" beside its caption.
    for (const QString &p : ReportPlaceholders::fixedNames())
        menu->addAction(p, this, [this, p] { insertPlaceholder(p); });
    for (const Dataset &d : m_datasets) {
        QMenu *sub = menu->addMenu(d.name + (d.caption.isEmpty() ? QString() : QStringLiteral("（%1）").arg(d.caption)));
        for (const Dataset::Field &f : d.fields) {
            const QString p = QStringLiteral("[%1.%2]").arg(d.name, f.field);
            sub->addAction(QStringLiteral("%1 %2").arg(f.caption, p), this, [this, p] { insertPlaceholder(p); });
        }
    }
    placeholders->setMenu(menu);

    // Each text box gets this dialog as event filter, so eventFilter can record which one last had
    // focus and should receive placeholders.
    const auto lines = [this](const QString &title, const QString &name, QPlainTextEdit **edit) {
        auto *box = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(box);
        *edit = new QPlainTextEdit(box);
        (*edit)->setObjectName(name);
        (*edit)->setTabChangesFocus(true);
        (*edit)->installEventFilter(this);
        (*edit)->setMinimumHeight(56);
        l->addWidget(*edit);
        return box;
    };
    left->addWidget(lines(QStringLiteral("标题（每行一个）"), QStringLiteral("cx_titles"), &m_titles), 1);
    left->addWidget(lines(QStringLiteral("页脚（每页底部）"), QStringLiteral("cx_footers"), &m_footers), 1);
    auto *placeholderRow = new QHBoxLayout;
    placeholderRow->addWidget(placeholders);
    placeholderRow->addStretch(1);
    left->addLayout(placeholderRow);

    // The bands on the right: their order, then the one chosen.
    auto *right = new QVBoxLayout;
    body->addLayout(right, 5);
    auto *bandsBox = new QGroupBox(QStringLiteral("报表内容（按打印顺序）"), this);
    auto *bands = new QHBoxLayout(bandsBox);
    m_bandList = new QListWidget(bandsBox);
    m_bandList->setObjectName(QStringLiteral("lv_bands"));
    m_bandList->setMaximumHeight(110);
    bands->addWidget(m_bandList, 1);
    auto *bandButtons = new QVBoxLayout;
    auto *add = dialogButton(QStringLiteral("添加"), QStringLiteral("btn_bandadd"), bandsBox);
    auto *addMenu = new QMenu(add);
    addMenu->addAction(QStringLiteral("表格（每行一行）"), this, [this] { addBand(T::Band::Kind::Table); });
    addMenu->addAction(QStringLiteral("卡片（第一行的各项）"), this, [this] { addBand(T::Band::Kind::Card); });
    addMenu->addAction(QStringLiteral("文字"), this, [this] { addBand(T::Band::Kind::Text); });
    add->setMenu(addMenu);
    auto *remove = dialogButton(QStringLiteral("删除"), QStringLiteral("btn_banddel"), bandsBox);
    auto *up = dialogButton(QStringLiteral("上移"), QStringLiteral("btn_bandup"), bandsBox);
    auto *down = dialogButton(QStringLiteral("下移"), QStringLiteral("btn_banddown"), bandsBox);
    for (QPushButton *b : {add, remove, up, down}) {
        b->setMinimumSize(80, 26);
        bandButtons->addWidget(b);
    }
    bandButtons->addStretch(1);
    bands->addLayout(bandButtons);
    right->addWidget(bandsBox);
    // m_band is set to -1 before the item is taken, so when the row-change handler and the call
    // below run showBand, keepBand skips the widgets of the deleted band.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_band < 0)
            return;
        m_bands.remove(m_band);
        m_band = -1;
        delete m_bandList->takeItem(m_bandList->currentRow());
        showBand(m_bandList->currentRow());
    });
    connect(up, &QPushButton::clicked, this, [this] { moveBand(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveBand(1); });
    connect(m_bandList, &QListWidget::currentRowChanged, this, [this](int row) {
        // During load, add and move, code changes the row itself and calls showBand in the order
        // it needs.
        if (!m_loading)
            showBand(row);
    });

    m_bandBox = new QGroupBox(QStringLiteral("所选内容"), this);
    auto *band = new QVBoxLayout(m_bandBox);
    m_bandForm = new QFormLayout;
    QFormLayout *bandForm = m_bandForm;
    m_dataset = new QComboBox(m_bandBox);
    m_dataset->setObjectName(QStringLiteral("cx_dataset"));
    for (const Dataset &d : m_datasets)
        m_dataset->addItem(d.caption.isEmpty() ? d.name : QStringLiteral("%1（%2）").arg(d.name, d.caption), d.name);
    // activated fires only on a user's choice, not on setCurrentIndex, so showing a band does not
    // reset its columns.
    connect(m_dataset, &QComboBox::activated, this, [this] { datasetChosen(); });
    m_bandCaption = new QLineEdit(m_bandBox);
    m_bandCaption->setObjectName(QStringLiteral("cx_bandcaption"));
    bandForm->addRow(QStringLiteral("数据集"), m_dataset);
    bandForm->addRow(QStringLiteral("小标题"), m_bandCaption);
    band->addLayout(bandForm);
    m_bandPages = new QStackedWidget(m_bandBox);
    auto *columnsPage = new QWidget(m_bandPages);
    auto *columnsLayout = new QHBoxLayout(columnsPage);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    m_columns = new QTableWidget(0, ColumnCount, columnsPage);
    m_columns->setObjectName(QStringLiteral("tv_columns"));
    m_columns->setHorizontalHeaderLabels({QStringLiteral("打印"), QStringLiteral("字段"), QStringLiteral("标题"),
                                          QStringLiteral("宽度(毫米)"), QStringLiteral("对齐"), QStringLiteral("格式"),
                                          QStringLiteral("合计")});
    m_columns->verticalHeader()->hide();
    m_columns->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, an edit key, any typed key, or a click on an already
    // selected cell.
    m_columns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab leaves the table instead of moving between its cells.
    m_columns->setTabKeyNavigation(false);
    m_columns->setItemDelegateForColumn(Align, new ChoiceDelegate(alignNames(), m_columns));
    m_columns->setItemDelegateForColumn(Format, new ChoiceDelegate(formatNames(), m_columns));
    m_columns->setItemDelegateForColumn(Total, new ChoiceDelegate(totalNames(), m_columns));
    m_columns->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column sizes to its contents except the caption, which takes the spare width.
    m_columns->horizontalHeader()->setSectionResizeMode(Caption, QHeaderView::Stretch);
    columnsLayout->addWidget(m_columns, 1);
    auto *columnButtons = new QVBoxLayout;
    auto *colUp = dialogButton(QStringLiteral("上移"), QStringLiteral("btn_colup"), columnsPage);
    auto *colDown = dialogButton(QStringLiteral("下移"), QStringLiteral("btn_coldown"), columnsPage);
    for (QPushButton *b : {colUp, colDown}) {
        b->setMinimumSize(80, 26);
        columnButtons->addWidget(b);
    }
    columnButtons->addStretch(1);
    columnsLayout->addLayout(columnButtons);
    connect(colUp, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(colDown, &QPushButton::clicked, this, [this] { moveColumn(1); });
    m_bandPages->addWidget(columnsPage);
    m_text = new QPlainTextEdit(m_bandPages);
    m_text->setObjectName(QStringLiteral("cx_bandtext"));
    m_text->setTabChangesFocus(true);
    m_text->installEventFilter(this);
    // Page 0 of the stack is the columns editor and page 1 the text editor; showBand picks the
    // page by these indices.
    m_bandPages->addWidget(m_text);
    band->addWidget(m_bandPages, 1);
    right->addWidget(m_bandBox, 1);

    QPushButton *saveButton = dialogButton(QStringLiteral("保存"), QStringLiteral("btn_save"), this);
    QPushButton *saveAsButton = dialogButton(QStringLiteral("另存为…"), QStringLiteral("btn_saveas"), this);
    QPushButton *openButton = dialogButton(QStringLiteral("打开…"), QStringLiteral("btn_open"), this);
    QPushButton *previewButton = dialogButton(QStringLiteral("预览"), QStringLiteral("btn_preview"), this);
    QPushButton *closeButton = dialogButton(QStringLiteral("关闭"), QStringLiteral("btn_close"), this);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(saveAsButton, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(openButton, &QPushButton::clicked, this, [this] { open(); });
    // Preview lays out the template as it stands in the dialog, saved or not.
    connect(previewButton, &QPushButton::clicked, this, [this] { m_actions.previewTemplate(this, current()); });
    connect(closeButton, &QPushButton::clicked, this, &ReportDesigner::reject);
    layout->addLayout(buttonRow({saveButton, saveAsButton, openButton, previewButton, closeButton}));

    load(t);
    // A template read from the store starts unchanged; a new one is unsaved until 保存.
    if (ReportStore(ctx.db).find(key.guid, key.name))
        m_saved = current();
    resize(1080, 660);
}

const Dataset *ReportDesigner::dataset(const QString &name) const
{
    for (const Dataset &d : m_datasets)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString ReportDesigner::bandLabel(const ReportTemplate::Band &b) const
{
    // A text band is labelled by its first line, cut to 30 characters; other bands are labelled by
    // their dataset name, with the caption in front when there is one.
    QString what = b.kind == T::Band::Kind::Text ? b.text.section(u'\n', 0, 0).left(30) : b.dataset;
    if (!b.caption.isEmpty())
        what = b.caption + QStringLiteral(" · ") + what;
    return kindName(b.kind) + QStringLiteral("：") + what;
}

void ReportDesigner::load(const ReportTemplate &t)
{
    // m_loading keeps the clear and refill below from calling showBand through the row-change
    // handler; the explicit call at the end shows the first band once.
    m_loading = true;
    // Paper and orientation indices are the enum values, so the combo items must stay in enum
    // order.
    m_paper->setCurrentIndex(int(t.paper));
    m_orientation->setCurrentIndex(int(t.orientation));
    const double margins[] = {t.margins.top, t.margins.bottom, t.margins.left, t.margins.right};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_font->setCurrentFont(QFont(t.fontFamily));
    m_fontSize->setValue(t.fontSize);
    m_titles->setPlainText(t.titles.join(u'\n'));
    m_footers->setPlainText(t.footers.join(u'\n'));
    m_bands = t.bands;
    // m_band is reset before the bands are shown so that the showBand below does not write the old
    // widgets into the new bands.
    m_band = -1;
    m_bandList->clear();
    for (const T::Band &b : m_bands)
        m_bandList->addItem(bandLabel(b));
    m_loading = false;
    m_bandList->setCurrentRow(m_bands.isEmpty() ? -1 : 0);
    showBand(m_bandList->currentRow());
}

void ReportDesigner::fillColumns(const ReportTemplate::Band &band)
{
    // The band's columns in their order, then the dataset's other fields unticked.
    QVector<T::Column> rows = band.columns;
    if (const Dataset *d = dataset(band.dataset)) {
        for (const Dataset::Field &f : d->fields) {
            const bool listed = std::any_of(rows.begin(), rows.end(), [&f](const T::Column &c) {
                return c.field.compare(f.field, Qt::CaseInsensitive) == 0;
            });
            if (!listed) {
                rows << GridData::column(f, band.kind);
                rows.last().shown = false;
            }
        }
    }
    // Setting zero rows first drops the old items before the table is resized and refilled.
    m_columns->setRowCount(0);
    m_columns->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const T::Column &c = rows[r];
        auto *tick = new QTableWidgetItem;
        // The tick cell can be checked but not edited; the field cell below can be neither, so a
        // column's field cannot be renamed here.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
        m_columns->setItem(r, Shown, tick);
        auto *field = new QTableWidgetItem(c.field);
        field->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_columns->setItem(r, Field, field);
        m_columns->setItem(r, Caption, new QTableWidgetItem(c.caption));
        auto *width = new QTableWidgetItem;
        // The width is stored as a number under EditRole, so it is edited as a number and reads
        // back as a double.
        width->setData(Qt::EditRole, c.width);
        m_columns->setItem(r, Width, width);
        m_columns->setItem(r, Align, new QTableWidgetItem(alignNames().value(int(c.align))));
        m_columns->setItem(r, Format, new QTableWidgetItem(formatNames().value(int(c.format))));
        m_columns->setItem(r, Total, new QTableWidgetItem(totalNames().value(int(c.total))));
    }
    // Selects the first row so the column move buttons have a current row.
    if (!rows.isEmpty())
        m_columns->setCurrentCell(0, Shown);
}

QVector<ReportTemplate::Column> ReportDesigner::columnRows() const
{
    QVector<T::Column> out;
    for (int r = 0; r < m_columns->rowCount(); ++r) {
        T::Column c;
        // Items are read without null checks: fillColumns puts an item in every cell, and
        // moveColumn only swaps items between rows.
        c.shown = m_columns->item(r, Shown)->checkState() == Qt::Checked;
        c.field = m_columns->item(r, Field)->text();
        c.caption = m_columns->item(r, Caption)->text();
        const double width = m_columns->item(r, Width)->data(Qt::EditRole).toDouble();
        // A zero or unreadable width falls back to the width of a default Column.
        c.width = width > 0 ? width : T::Column{}.width;
        c.align = chosen<T::Align>(alignNames(), m_columns->item(r, Align));
        c.format = chosen<T::Format>(formatNames(), m_columns->item(r, Format));
        c.total = chosen<T::Total>(totalNames(), m_columns->item(r, Total));
        out << c;
    }
    return out;
}

void ReportDesigner::keepBand()
{
    // Does nothing while no band is selected, including after the selected band has been removed.
    if (m_band < 0 || m_band >= m_bands.size())
        return;
    T::Band &b = m_bands[m_band];
    b.caption = m_bandCaption->text();
    if (b.kind == T::Band::Kind::Text) {
        b.text = m_text->toPlainText();
    } else {
        // The dataset comes from the combo's user data, the bare name, not its display text.
        b.dataset = m_dataset->currentData().toString();
        b.columns = columnRows();
    }
    if (QListWidgetItem *item = m_bandList->item(m_band))
        item->setText(bandLabel(b));
}

void ReportDesigner::showBand(int index)
{
    // The widgets still hold the previous band, so they are saved before being overwritten.
    keepBand();
    m_band = index >= 0 && index < m_bands.size() ? index : -1;
    m_bandBox->setEnabled(m_band >= 0);
    if (m_band < 0) {
        m_columns->setRowCount(0);
        m_text->clear();
        m_bandCaption->clear();
        return;
    }
    const T::Band &b = m_bands[m_band];
    m_bandCaption->setText(b.caption);
    const bool text = b.kind == T::Band::Kind::Text;
    // A text reads no rows.
    m_bandForm->setRowVisible(m_dataset, !text);
    m_bandPages->setCurrentIndex(text ? 1 : 0);
    if (text) {
        m_text->setPlainText(b.text);
        return;
    }
    const int at = m_dataset->findData(b.dataset);
    // A band whose dataset is not offered gets an extra combo item marked as missing, so its name
    // survives keepBand instead of being replaced.
    if (at < 0 && !b.dataset.isEmpty())
        m_dataset->addItem(b.dataset + QStringLiteral("（无此数据集）"), b.dataset);
    // With an empty dataset name findData returns -1, and the combo shows no selection.
    m_dataset->setCurrentIndex(m_dataset->findData(b.dataset));
    fillColumns(b);
}

void ReportDesigner::datasetChosen()
{
    if (m_band < 0)
        return;
    // Another dataset brings its own fields, all ticked.
    T::Band b = m_bands[m_band];
    b.dataset = m_dataset->currentData().toString();
    b.columns.clear();
    if (const Dataset *d = dataset(b.dataset)) {
        for (const Dataset::Field &f : d->fields)
            b.columns << GridData::column(f, b.kind);
    }
    m_bands[m_band] = b;
    fillColumns(b);
    m_bandList->item(m_band)->setText(bandLabel(b));
}

void ReportDesigner::addBand(ReportTemplate::Band::Kind kind)
{
    // The current band is saved first, and m_band is then cleared, so the row change and showBand
    // below do not copy its widgets into the new band.
    keepBand();
    T::Band b;
    b.kind = kind;
    // A text band starts with a sample signature line.
    if (kind == T::Band::Kind::Text)
        b.text = QStringLiteral("收银员签字：______");
    m_bands << b;
    m_band = -1;
    m_bandList->addItem(bandLabel(b));
    // The row change is silenced so that showBand runs once, explicitly, after m_band is -1.
    m_loading = true;
    m_bandList->setCurrentRow(int(m_bands.size()) - 1);
    m_loading = false;
    showBand(int(m_bands.size()) - 1);
    // A new table or card band takes the first dataset and all of its fields at once.
    if (kind != T::Band::Kind::Text && m_dataset->count() > 0) {
        m_dataset->setCurrentIndex(0);
        datasetChosen();
    }
    (kind == T::Band::Kind::Text ? static_cast<QWidget *>(m_text) : m_dataset)->setFocus();
}

void ReportDesigner::moveBand(int by)
{
    const int from = m_band;
    const int to = from + by;
    if (from < 0 || to < 0 || to >= m_bands.size())
        return;
    // keepBand runs before the swap so the edited values travel with their band.
    keepBand();
    m_bands.swapItemsAt(from, to);
    m_loading = true;
    m_bandList->item(from)->setText(bandLabel(m_bands[from]));
    m_bandList->item(to)->setText(bandLabel(m_bands[to]));
    m_bandList->setCurrentRow(to);
    m_loading = false;
    // After the swap the band shown on screen sits at the target index; clearing m_band keeps
    // showBand's keepBand from writing those widgets into the band now at the old index.
    m_band = -1;
    showBand(to);
}

void ReportDesigner::moveColumn(int by)
{
    const int from = m_columns->currentRow();
    const int to = from + by;
    if (from < 0 || to < 0 || to >= m_columns->rowCount())
        return;
    // Items are swapped cell by cell with takeItem so both rows keep their items, and the cursor
    // returns to the same table column.
    const int column = m_columns->currentColumn();
    for (int c = 0; c < ColumnCount; ++c) {
        QTableWidgetItem *a = m_columns->takeItem(from, c);
        QTableWidgetItem *b = m_columns->takeItem(to, c);
        m_columns->setItem(from, c, b);
        m_columns->setItem(to, c, a);
    }
    m_columns->setCurrentCell(to, column);
}

ReportTemplate ReportDesigner::current()
{
    // keepBand runs first so the selected band's on-screen edits are part of the result.
    keepBand();
    T t;
    // Combo indices are cast straight to enums, so the item order must match the enum order.
    t.paper = T::Paper(m_paper->currentIndex());
    t.orientation = T::Orientation(m_orientation->currentIndex());
    t.margins = {m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value()};
    t.fontFamily = m_font->currentFont().family();
    t.fontSize = m_fontSize->value();
    const auto linesOf = [](const QPlainTextEdit *e) {
        QStringList l = e->toPlainText().split(u'\n');
        // Trailing blank lines are dropped; blank lines in the middle are kept.
        while (!l.isEmpty() && l.last().trimmed().isEmpty())
            l.removeLast();
        return l;
    };
    t.titles = linesOf(m_titles);
    t.footers = linesOf(m_footers);
    t.bands = m_bands;
    return t;
}

bool ReportDesigner::modified()
{
    // The comparison runs keepBand through current(), so checking also stores the on-screen band.
    return current() != m_saved;
}

bool ReportDesigner::save()
{
    const ReportTemplate t = current();
    const OpResult r = ReportStore(m_ctx.db).save(m_key.guid, m_key.name, m_key.pguid, t.toJson());
    if (!r) {
        // The designer stays open with the work in it.
        m_ctx.prompter.information(this, r.message);
        return false;
    }
    // m_saved changes only after a successful store, so a failed save still counts as modified.
    m_saved = t;
    return true;
}

void ReportDesigner::reject()
{
    // Closing asks only when something changed. A yes whose save fails keeps the dialog open; a no
    // closes it and discards the changes.
    if (modified() && m_ctx.prompter.question(this, QStringLiteral("报表“%1”已修改，是否保存？").arg(m_key.name)) && !save())
        return;
    QDialog::reject();
}

void ReportDesigner::saveAs()
{
    const std::optional<QString> path =
        m_ctx.prompter.saveFile(this, QStringLiteral("另存为"), ReportActions::documentsPath(m_key.name + QStringLiteral(".json")),
                                QStringLiteral("报表模板 (*.json)"));
    if (!path)
        return;
    QSaveFile file(*path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(current().toJson()) < 0 || !file.commit())
        m_ctx.prompter.information(this, Sql::reason(file.errorString()));
}

void ReportDesigner::open()
{
    const std::optional<QString> path = m_ctx.prompter.openFile(this, QStringLiteral("打开"), ReportActions::documentsPath({}), QStringLiteral("报表模板 (*.json)"));
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ctx.prompter.information(this, Sql::reason(file.errorString()));
        return;
    }
    // Never more than a template may hold: a larger file is refused unread.
    const QByteArray json = file.read(ReportTemplate::MaxBytes + 1);
    if (const std::optional<ReportTemplate> t = m_actions.readTemplate(this, json))
        load(*t);
}

void ReportDesigner::insertPlaceholder(const QString &text)
{
    // If no text box has had focus yet, or the recorded one is gone, the titles box receives the
    // text.
    auto *edit = qobject_cast<QPlainTextEdit *>(m_lastText.data());
    if (!edit)
        edit = m_titles;
    edit->insertPlainText(text);
    edit->setFocus();
}

bool ReportDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // The only widgets given this filter are the three text boxes, so any focus-in marks the box
    // that will receive placeholders; the event is passed on unchanged.
    if (event->type() == QEvent::FocusIn)
        m_lastText = qobject_cast<QWidget *>(watched);
    return QDialog::eventFilter(watched, event);
}
