#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "planning/design_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace titrex {

class DesignController;

// The plate map as a widget, drawn as the printout draws it.
class PlateMapWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlateMapWidget(QWidget* parent = nullptr);
    void setMap(const std::optional<PlateMap>& map);
    const std::optional<PlateMap>& map() const { return m_map; }
    QSize sizeHint() const override { return {420, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<PlateMap> m_map;
};

// The Design window: the fields of what is known and what to spend on the
// left, the proposed doses and the plate map in the middle, what the design
// promises and the designs beside it on the right, and a line that says
// what to mend or what is still being counted. It tells the logic
// (DesignController) of every change of a field as it is typed.
class DesignWidget : public QWidget, public DesignView {
    Q_OBJECT

public:
    // `printer` is the one the print dialog sets up.
    explicit DesignWidget(QPrinter& printer, QWidget* parent = nullptr);

    void attach(DesignController* controller) { m_controller = controller; }
    // What closes the window: the main window's.
    void setCloseRequest(std::function<void()> close) { m_close = std::move(close); }

    // The fields, for tests that type into them.
    QLineEdit* field(DesignField which) const;
    QCheckBox* fromAnalysisBox() const { return m_fromAnalysis; }
    QRadioButton* precisionChoice() const { return m_byPrecision; }
    QComboBox* rowChoice() const { return m_row; }
    QTableWidget* dosesTable() const { return m_doses; }
    QPlainTextEdit* figures() const { return m_figures; }
    PlateMapWidget* plateMapWidget() const { return m_plateMap; }
    QLabel* statusLine() const { return m_status; }

    // DesignView
    void showInputs(const DesignInputs& inputs, bool analysisAvailable) override;
    void showPlan(const AssayPlan* plan, const PlateMap* map) override;
    void showStatus(const std::string& text, std::optional<DesignField> field) override;
    std::string printPlan(const std::string& text, const PlateMap& map) override;
    void closeWindow() override;

private:
    DesignInputs readInputs() const;
    void fieldsChanged();
    void enableFields();

    QPrinter& m_printer;
    DesignController* m_controller = nullptr;
    std::function<void()> m_close;
    std::map<DesignField, QLineEdit*> m_fields;
    QCheckBox* m_fromAnalysis = nullptr;
    QRadioButton* m_byWells = nullptr;
    QRadioButton* m_byPrecision = nullptr;
    QComboBox* m_row = nullptr;
    QTableWidget* m_doses = nullptr;
    QPlainTextEdit* m_figures = nullptr;
    PlateMapWidget* m_plateMap = nullptr;
    QSpinBox* m_plate = nullptr;
    QLabel* m_plateLabel = nullptr;
    QLabel* m_plateCaption = nullptr;
    QLabel* m_status = nullptr;
    bool m_analysisAvailable = false;
    // Set while the logic's inputs are shown, so that they are not told back.
    bool m_showing = false;
};

}  // namespace titrex
