/*
 * Builds the form in which an assay is planned, shows the plan that comes back for it and prints
 * that plan. An edit of an input runs through fieldsChanged, which sets what is enabled and hands
 * the whole form to the controller as DesignInputs. The controller's side answers through
 * showInputs, showPlan and showStatus. Those calls change the same widgets whose signals report
 * edits, so showInputs and showPlan hold m_showing while they work, and the handlers then tell the
 * controller nothing. Until attach has been called there is no controller, and edits change only
 * the form itself.
 */
#include "gui/design_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/number_format.h"
#include "gui/plate_map_painter.h"
#include "gui/qt_printing.h"
#include "gui/qt_text.h"
#include "planning/design_controller.h"
#include "planning/plan_text.h"

namespace titrex {

namespace {

// An empty style sheet takes this border off again, as showStatus does for the fields that are in
// order.
const char* const kErrorStyle = "QLineEdit { border: 1px solid #c00000; }";

// The field has no parent yet; the form layout it is added to gives it one, and with that an
// owner. The placeholder is only a hint: a field left blank reads as an empty string, not as the
// number shown in grey.
QLineEdit* numberField(const QString& name, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setMaximumWidth(140);
    return field;
}

}  // namespace

// The white background is filled by Qt before paintEvent runs, so a widget without a map is a
// blank white area.
PlateMapWidget::PlateMapWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 260);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

// Keeps its own copy, so the caller's map may go away afterwards. The repaint comes later from the
// event loop, and several calls in a row may end in one painting.
void PlateMapWidget::setMap(const std::optional<PlateMap>& map) {
    m_map = map;
    update();
}

void PlateMapWidget::paintEvent(QPaintEvent*) {
    if (!m_map) return;
    QPainter painter(this);
    // Leaves a margin of 6 pixels on each side: a widget of 420 by 360 draws its map in 408 by
    // 348.
    paintPlateMap(painter, QRectF(rect()).adjusted(6, 6, -6, -6), *m_map);
}

// The printer is held by reference and must outlive the widget. The widgets are filled first and
// connected last, so setting them up sends nothing through the handlers.
DesignWidget::DesignWidget(QPrinter& printer, QWidget* parent) : QWidget(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("Plan Next Assay"));

    // What is known of the frequency.
    auto* known = new QGroupBox(QStringLiteral("What is known"));
    auto* knownLayout = new QFormLayout(known);
    // m_fields holds the line edits alone. The loops that connect and mark fields run over this
    // map, and readInputs looks its fields up with at(), which throws for a missing one, so each
    // text field has to be entered here.
    m_fields[DesignField::kCommoner] = numberField(QStringLiteral("commoner"), QStringLiteral("e.g. 1,000"));
    m_fields[DesignField::kRarer] = numberField(QStringLiteral("rarer"), QStringLiteral("blank for one"));
    knownLayout->addRow(QStringLiteral("Frequency 1 in"), m_fields[DesignField::kCommoner]);
    knownLayout->addRow(QStringLiteral("to 1 in"), m_fields[DesignField::kRarer]);
    m_fromAnalysis = new QCheckBox(QStringLiteral("The current analysis as the first stage"));
    m_fromAnalysis->setObjectName(QStringLiteral("fromAnalysis"));
    knownLayout->addRow(m_fromAnalysis);

    // What to spend.
    auto* spend = new QGroupBox(QStringLiteral("What to spend"));
    auto* spendLayout = new QFormLayout(spend);
    m_byWells = new QRadioButton(QStringLiteral("Wells"));
    m_byPrecision = new QRadioButton(QStringLiteral("95% interval within \u00d7"));
    m_byPrecision->setObjectName(QStringLiteral("byPrecision"));
    m_byWells->setChecked(true);
    m_fields[DesignField::kWells] = numberField(QStringLiteral("wells"), QStringLiteral("96"));
    m_fields[DesignField::kPrecision] = numberField(QStringLiteral("precision"), QStringLiteral("1.5"));
    spendLayout->addRow(m_byWells, m_fields[DesignField::kWells]);
    spendLayout->addRow(m_byPrecision, m_fields[DesignField::kPrecision]);

    // What the lab can do.
    auto* limits = new QGroupBox(QStringLiteral("Limits"));
    auto* limitsLayout = new QFormLayout(limits);
    m_fields[DesignField::kDilution] = numberField(QStringLiteral("dilution"), QStringLiteral("any"));
    m_fields[DesignField::kDoses] = numberField(QStringLiteral("doses"), QStringLiteral("any"));
    m_fields[DesignField::kHighestDose] = numberField(QStringLiteral("highestDose"), QStringLiteral("any"));
    m_row = new QComboBox;
    m_row->setObjectName(QStringLiteral("row"));
    // The number beside each text is the item's data. readInputs and showInputs go by it, so the
    // order and the wording of the items can change freely.
    m_row->addItem(QStringLiteral("Any number"), 1);
    m_row->addItem(QStringLiteral("Whole rows of 12"), 12);
    m_row->addItem(QStringLiteral("Whole columns of 8"), 8);
    limitsLayout->addRow(QStringLiteral("Dilution factor"), m_fields[DesignField::kDilution]);
    limitsLayout->addRow(QStringLiteral("At most doses"), m_fields[DesignField::kDoses]);
    limitsLayout->addRow(QStringLiteral("Highest dose (cells a well)"), m_fields[DesignField::kHighestDose]);
    limitsLayout->addRow(QStringLiteral("Wells of a dose"), m_row);

    // Two groups.
    auto* groups = new QGroupBox(QStringLiteral("Two groups"));
    auto* groupsLayout = new QFormLayout(groups);
    m_fields[DesignField::kDetect] = numberField(QStringLiteral("detect"), QStringLiteral("e.g. 2"));
    m_fields[DesignField::kPower] = numberField(QStringLiteral("power"), QStringLiteral("0.8"));
    groupsLayout->addRow(QStringLiteral("Ratio to detect"), m_fields[DesignField::kDetect]);
    groupsLayout->addRow(QStringLiteral("Power"), m_fields[DesignField::kPower]);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    auto* fields = new QWidget;
    auto* fieldsLayout = new QVBoxLayout(fields);
    // The casts give the braced list a single element type; QGroupBox and QLabel pointers together
    // would not deduce one.
    for (QWidget* box : {static_cast<QWidget*>(known), static_cast<QWidget*>(spend), static_cast<QWidget*>(limits),
                         static_cast<QWidget*>(groups), static_cast<QWidget*>(m_status)})
        fieldsLayout->addWidget(box);
    fieldsLayout->addStretch();

    // The proposed doses and the plate map.
    m_doses = new QTableWidget(0, 2);
    m_doses->setObjectName(QStringLiteral("doses"));
    m_doses->setHorizontalHeaderLabels({QStringLiteral("Dose (cells a well)"), QStringLiteral("Wells")});
    m_doses->verticalHeader()->hide();
    m_doses->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_doses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_plateMap = new PlateMapWidget;
    m_plateMap->setObjectName(QStringLiteral("plateMap"));
    m_plate = new QSpinBox;
    m_plate->setObjectName(QStringLiteral("plate"));
    m_plate->setMinimum(1);
    m_plateLabel = new QLabel;
    auto* plateRow = new QHBoxLayout;
    m_plateCaption = new QLabel(QStringLiteral("Plate"));
    plateRow->addWidget(m_plateCaption);
    plateRow->addWidget(m_plate);
    plateRow->addWidget(m_plateLabel);
    plateRow->addStretch();
    auto* middle = new QWidget;
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->addWidget(new QLabel(QStringLiteral("Proposed doses")));
    middleLayout->addWidget(m_doses, 1);
    middleLayout->addWidget(new QLabel(QStringLiteral("Plate map")));
    middleLayout->addWidget(m_plateMap, 2);
    middleLayout->addLayout(plateRow);

    // What it promises and the designs beside it.
    m_figures = new QPlainTextEdit;
    m_figures->setObjectName(QStringLiteral("figures"));
    m_figures->setReadOnly(true);
    m_figures->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Small enough that three frequencies' figures fit beside the plate map.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A cap, not a fixed size: a 10 point system font comes down to 8.5, an 8 point one stays at
    // 8.
    fixed.setPointSizeF(std::min(fixed.pointSizeF(), 8.5));
    m_figures->setFont(fixed);

    auto* splitter = new QSplitter;
    splitter->addWidget(fields);
    splitter->addWidget(middle);
    splitter->addWidget(m_figures);
    // With a stretch of 0 the input column keeps its width when the window grows, and the other
    // two panes take up the space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);
    splitter->setSizes({320, 360, 760});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // textChanged fires for setText as well as for typing, which is why fieldsChanged has to look
    // at m_showing.
    for (const auto& [which, edit] : m_fields) connect(edit, &QLineEdit::textChanged, this, [this] { fieldsChanged(); });
    connect(m_fromAnalysis, &QCheckBox::toggled, this, [this] { fieldsChanged(); });
    // One connection covers both radio buttons. They share a parent and so exclude each other, and
    // choosing either one toggles this one.
    connect(m_byPrecision, &QRadioButton::toggled, this, [this] { fieldsChanged(); });
    connect(m_row, &QComboBox::currentIndexChanged, this, [this] { fieldsChanged(); });
    connect(m_plate, &QSpinBox::valueChanged, this, [this](int plate) {
        // The spin box counts plates from 1 and the controller from 0, so plate 2 on the screen is
        // sent as 1.
        if (!m_showing && m_controller != nullptr) m_controller->plateChosen(plate - 1);
    });
    showPlan(nullptr, nullptr);
    enableFields();
}

// Gives null for a DesignField that has no line edit, such as kFromAnalysis, which is a check box.
// find, unlike the index operator, adds no null entry for it.
QLineEdit* DesignWidget::field(DesignField which) const {
    const auto found = m_fields.find(which);
    return found == m_fields.end() ? nullptr : found->second;
}

// The texts go out as they were typed; nothing is parsed or checked here.
DesignInputs DesignWidget::readInputs() const {
    DesignInputs inputs;
    const auto text = [this](DesignField which) { return fromQt(m_fields.at(which)->text()); };
    inputs.commoner = text(DesignField::kCommoner);
    inputs.rarer = text(DesignField::kRarer);
    inputs.fromAnalysis = m_fromAnalysis->isChecked();
    inputs.byPrecision = m_byPrecision->isChecked();
    inputs.wells = text(DesignField::kWells);
    inputs.precision = text(DesignField::kPrecision);
    inputs.dilution = text(DesignField::kDilution);
    inputs.doses = text(DesignField::kDoses);
    inputs.highestDose = text(DesignField::kHighestDose);
    inputs.rowWells = m_row->currentData().toInt();
    inputs.detect = text(DesignField::kDetect);
    inputs.power = text(DesignField::kPower);
    return inputs;
}

// Enabling comes before the early return, so the form also follows changes made by showInputs and
// those made before a controller is attached.
void DesignWidget::fieldsChanged() {
    enableFields();
    if (m_showing || m_controller == nullptr) return;
    m_controller->inputsChanged(readInputs());
}

void DesignWidget::enableFields() {
    // The pilot's interval stands in the range fields while it is the pilot.
    const bool fromAnalysis = m_fromAnalysis->isChecked();
    m_fields[DesignField::kCommoner]->setEnabled(!fromAnalysis);
    m_fields[DesignField::kRarer]->setEnabled(!fromAnalysis);
    // A ticked box stays enabled even when no analysis is available, so that the user can still
    // untick it.
    m_fromAnalysis->setEnabled(m_analysisAvailable || fromAnalysis);
    // The keyboard goes to the first field that takes typing when the
    // window opens.
    setFocusProxy(fromAnalysis ? m_fields[m_byPrecision->isChecked() ? DesignField::kPrecision : DesignField::kWells]
                               : m_fields[DesignField::kCommoner]);
    m_fields[DesignField::kWells]->setEnabled(!m_byPrecision->isChecked());
    m_fields[DesignField::kPrecision]->setEnabled(m_byPrecision->isChecked());
}

// Each setter below can fire fieldsChanged while the form is half old and half new. m_showing
// keeps those mixed states from the controller, and the rollback restores its former value on
// leaving, which also holds when calls are nested.
void DesignWidget::showInputs(const DesignInputs& inputs, bool analysisAvailable) {
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_analysisAvailable = analysisAvailable;
    const auto set = [this](DesignField which, const std::string& text) { m_fields[which]->setText(toQt(text)); };
    set(DesignField::kCommoner, inputs.commoner);
    set(DesignField::kRarer, inputs.rarer);
    m_fromAnalysis->setChecked(inputs.fromAnalysis);
    (inputs.byPrecision ? m_byPrecision : m_byWells)->setChecked(true);
    set(DesignField::kWells, inputs.wells);
    set(DesignField::kPrecision, inputs.precision);
    set(DesignField::kDilution, inputs.dilution);
    set(DesignField::kDoses, inputs.doses);
    set(DesignField::kHighestDose, inputs.highestDose);
    // findData gives -1 for a number that is not on the list, and max turns that into the first
    // item. So 8 selects index 2, while 6 falls back to "Any number".
    m_row->setCurrentIndex(std::max(0, m_row->findData(inputs.rowWells)));
    set(DesignField::kDetect, inputs.detect);
    set(DesignField::kPower, inputs.power);
    // Needed even though the setters have called it: a change of analysisAvailable alone fires no
    // signal.
    enableFields();
}

// A null plan empties the view; a plan with a null map shows the doses and figures without a plate
// map. Neither pointer is kept after the call. m_showing is held because changing the spin box's
// maximum or value would otherwise reach the controller as a plate the user chose.
void DesignWidget::showPlan(const AssayPlan* plan, const PlateMap* map) {
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_doses->setRowCount(0);
    if (plan == nullptr) {
        m_figures->clear();
        m_plateMap->setMap(std::nullopt);
        m_plate->setMaximum(1);
        m_plateLabel->clear();
        return;
    }
    const std::vector<PlannedDose>& doses = plan->proposed.doses;
    // One row more than there are doses, for the total: five doses fill rows 0 to 4 and the total
    // stands in row 5.
    m_doses->setRowCount(static_cast<int>(doses.size()) + 1);
    const auto cell = [this](int row, int column, const std::string& text, bool bold = false) {
        auto* item = new QTableWidgetItem(toQt(text));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        // The table takes ownership of the item and deletes it when its row is removed.
        m_doses->setItem(row, column, item);
    };
    for (std::size_t i = 0; i < doses.size(); ++i) {
        cell(static_cast<int>(i), 0, doseText(doses[i].dose));
        cell(static_cast<int>(i), 1, formatGrouped(doses[i].wells));
    }
    cell(static_cast<int>(doses.size()), 0, "Total", true);
    cell(static_cast<int>(doses.size()), 1, formatGrouped(plan->proposed.wells()), true);
    // The figures keep their place as the coverage comes in.
    const int scrolled = m_figures->verticalScrollBar()->value();
    // Setting the text puts the view back at the top, so the scroll position is read before and
    // set after. If the new text is shorter, the scroll bar limits the value to its own range.
    m_figures->setPlainText(toQt(planFiguresText(*plan)));
    m_figures->verticalScrollBar()->setValue(scrolled);
    m_plateMap->setMap(map ? std::optional(*map) : std::nullopt);
    if (map != nullptr) {
        // The maximum goes first, since setValue is cut to the range in force. With plates 3 and
        // plate 2, the maximum becomes 3, the value 3 and the label "of 3". The lower bound of 1
        // keeps the maximum from falling below the spin box's minimum.
        m_plate->setMaximum(std::max(1, map->plates));
        m_plate->setValue(map->plate + 1);
        m_plateLabel->setText(QStringLiteral("of %1").arg(map->plates));
    }
    // One plate needs no choice of plate.
    const bool severalPlates = map != nullptr && map->plates > 1;
    m_plate->setVisible(severalPlates);
    m_plateLabel->setVisible(severalPlates);
    m_plateCaption->setVisible(severalPlates);
}

void DesignWidget::showStatus(const std::string& text, std::optional<DesignField> field) {
    m_status->setText(toQt(text));
    // An empty optional equals no field, so a status without a field clears the marks. The check
    // box is not in m_fields and gets its own line below.
    for (const auto& [which, edit] : m_fields) edit->setStyleSheet(field == which ? kErrorStyle : "");
    m_fromAnalysis->setStyleSheet(field == DesignField::kFromAnalysis ? "color: #c00000;" : "");
}

// Returns an empty string once the pages are painted, or the message for the user when the print
// job could not start.
std::string DesignWidget::printPlan(const std::string& text, const PlateMap& map) {
    // Comes before begin, so that the first page and the page rectangle measured below are already
    // portrait. The printer is shared, and the setting stays on it after the job.
    m_printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&m_printer)) return fromQt(printJobNotStarted(m_printer));
    const QRectF page = m_printer.pageRect(QPrinter::DevicePixel);
    const double inch = m_printer.resolution();
    // The plate map across the top of the first page, the text below it in
    // a fixed-pitch font small enough for its widest tables.
    const QRectF mapArea(page.width() * 0.175, 0, page.width() * 0.65, page.width() * 0.5);
    paintPlateMap(painter, QRectF(QPointF(0, 0), mapArea.size()).translated(mapArea.topLeft()), map);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.5);
    // Tying the font to the printer makes its point size count at the printer's resolution; the
    // metrics are taken for the same device, so the line spacing matches what is drawn.
    painter.setFont(QFont(font, &m_printer));
    const double line = QFontMetricsF(painter.font(), &m_printer).lineSpacing();
    double y = mapArea.bottom() + inch * 0.2;
    // Lines are expected to end in a carriage return and a line feed; a line feed alone does not
    // split the text.
    for (const QString& textLine : toQt(text).split(QStringLiteral("\r\n"))) {
        // The test is made before drawing, so a line that would cross the lower edge moves whole
        // to the next page. There the text starts at the top, as the map is on the first page
        // only.
        if (y + line > page.height()) {
            m_printer.newPage();
            y = 0;
        }
        // drawText takes the baseline, not the top of the line, hence the ascent added to y.
        painter.drawText(QPointF(0, y + QFontMetricsF(painter.font(), &m_printer).ascent()), textLine);
        y += line;
    }
    painter.end();
    return {};
}

// Does nothing until setCloseRequest has supplied a function.
void DesignWidget::closeWindow() {
    if (m_close) m_close();
}

}  // namespace titrex
