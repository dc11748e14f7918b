// What the theme code (capture, loading, the theme list and its commands)
// needs of the main window: its controls, named by control array and index
// as on the form ("txtGeneric", 2 is the widget "txtGeneric_2"; index -1 for
// a control that is no array, such as "lstThemes"), and a few services of the
// window's other parts (the prototype catalog, the line-width check,
// validation, the measuring window).
//
// Setting a control's text, value, check state or selected entry runs that
// control's change or click handler, as an edit by the user would; a change
// to the value a control already has raises nothing. The Qt window
// implements this over its widgets; MemoryThemeWindow holds the controls in
// memory for tests and tools.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_prototype.h"
#include "ui/theme_keys.h"

namespace vellory {

class TextMeasurer;

class ThemeWindow {
 public:
  virtual ~ThemeWindow() = default;

  // Text boxes (and the captions of buttons, labels and the form, which has
  // the name "frmVelloryMain").
  virtual std::string Text(std::string_view name, int index) const = 0;
  virtual void SetText(std::string_view name, int index, std::string_view text) = 0;

  // Check boxes (value 1) and option buttons (selected). Selecting an option
  // clears the others of its array.
  virtual bool Checked(std::string_view name, int index) const = 0;
  virtual void SetChecked(std::string_view name, int index, bool checked) = 0;

  // The control that shows a theme setting (a THEME_SETTING row of
  // theme_keys.def), reached by the setting's key.
  std::string Text(ThemeKey key) const { return Text(ThemeKeyOf(key).Control, ThemeKeyOf(key).Index); }
  void SetText(ThemeKey key, std::string_view text) { SetText(ThemeKeyOf(key).Control, ThemeKeyOf(key).Index, text); }
  bool Checked(ThemeKey key) const { return Checked(ThemeKeyOf(key).Control, ThemeKeyOf(key).Index); }
  void SetChecked(ThemeKey key, bool checked) { SetChecked(ThemeKeyOf(key).Control, ThemeKeyOf(key).Index, checked); }
  bool Enabled(ThemeKey key) const { return Enabled(ThemeKeyOf(key).Control, ThemeKeyOf(key).Index); }
  // The spinner that holds a number setting (a THEME_SPINNER row).
  int32_t Value(ThemeKey key) const { return Value("updUpDown", ThemeKeyOf(key).Spinner.Index); }
  bool SetValue(ThemeKey key, int32_t value) { return SetValue("updUpDown", ThemeKeyOf(key).Spinner.Index, value); }
  int32_t Min(ThemeKey key) const { return Min("updUpDown", ThemeKeyOf(key).Spinner.Index); }
  int32_t Max(ThemeKey key) const { return Max("updUpDown", ThemeKeyOf(key).Spinner.Index); }
  void SetMax(ThemeKey key, int32_t max) { SetMax("updUpDown", ThemeKeyOf(key).Spinner.Index, max); }

  // Combo boxes and list boxes: entries and the selected entry (-1 none).
  virtual int32_t ListCount(std::string_view name, int index) const = 0;
  virtual std::string ListText(std::string_view name, int index, int32_t entry) const = 0;
  virtual void SetListText(std::string_view name, int index, int32_t entry, std::string_view text) = 0;
  virtual void ClearList(std::string_view name, int index) = 0;
  virtual void AddListItem(std::string_view name, int index, std::string_view text) = 0;
  virtual void RemoveListItem(std::string_view name, int index, int32_t entry) = 0;
  virtual int32_t ListIndex(std::string_view name, int index) const = 0;
  virtual void SetListIndex(std::string_view name, int index, int32_t entry) = 0;
  // The multi-select list lstGeneric(0).
  virtual bool ListSelected(std::string_view name, int index, int32_t entry) const = 0;
  virtual void SetListSelected(std::string_view name, int index, int32_t entry, bool selected) = 0;

  // Spinners (updUpDown): a value outside the range is refused (false).
  virtual int32_t Value(std::string_view name, int index) const = 0;
  virtual bool SetValue(std::string_view name, int index, int32_t value) = 0;
  virtual int32_t Min(std::string_view name, int index) const = 0;
  virtual int32_t Max(std::string_view name, int index) const = 0;
  virtual void SetMax(std::string_view name, int index, int32_t max) = 0;

  virtual bool Visible(std::string_view name, int index) const = 0;
  virtual void SetVisible(std::string_view name, int index, bool visible) = 0;
  virtual bool Enabled(std::string_view name, int index) const = 0;
  virtual void SetEnabled(std::string_view name, int index, bool enabled) = 0;

  // The font of a text box (the declared label fonts txtGeneric(3) and (6)).
  virtual std::string FontName(std::string_view name, int index) const = 0;
  virtual double FontSize(std::string_view name, int index) const = 0;
  // A text box's text colour (red in the low byte); the warning line's.
  virtual int32_t ForeColor(std::string_view name, int index) const = 0;
  virtual void SetForeColor(std::string_view name, int index, int32_t color) = 0;

  // --- services of the window's other parts -----------------------------
  // Reads the catalog of the folder in txtGeneric(4) into cmbLabelType(0)
  // and (1) unless that folder's catalog is loaded already.
  virtual void LoadPrototypeCatalog() {}
  // Refills cmbSeriesLabel(0) and (1) from the catalog of a folder.
  virtual void LoadSeriesCaptions(std::string_view /*folder*/) {}
  // The line-width check of the repository box txtGeneric(23), plain type.
  virtual void CheckRepositoryWidth() {}
  // Lists the theme's problems in lstErrors.
  virtual void ValidateTheme() {}
  // The chosen prototypes (nullptr when none is chosen).
  virtual const LabelPrototype* FolderPrototype() const { return nullptr; }
  virtual const LabelPrototype* BoxPrototype() const { return nullptr; }
  // The measuring window; nullptr when there is none.
  virtual TextMeasurer* Measurer() { return nullptr; }
  // Lets the window process its events.
  virtual void Yield() {}
};

// The main window's controls held in memory, with the ranges, lists and
// captions the form has at design and after its load handler. Handlers are
// functions a test registers by control name; they run when a control's
// value changes.
class MemoryThemeWindow : public ThemeWindow {
 public:
  MemoryThemeWindow();
  // The settings' controls by key, as ThemeWindow reaches them.
  using ThemeWindow::Checked;
  using ThemeWindow::Enabled;
  using ThemeWindow::Max;
  using ThemeWindow::Min;
  using ThemeWindow::SetChecked;
  using ThemeWindow::SetMax;
  using ThemeWindow::SetText;
  using ThemeWindow::SetValue;
  using ThemeWindow::Text;
  using ThemeWindow::Value;

  std::string Text(std::string_view name, int index) const override;
  void SetText(std::string_view name, int index, std::string_view text) override;
  bool Checked(std::string_view name, int index) const override;
  void SetChecked(std::string_view name, int index, bool checked) override;
  int32_t ListCount(std::string_view name, int index) const override;
  std::string ListText(std::string_view name, int index, int32_t entry) const override;
  void SetListText(std::string_view name, int index, int32_t entry, std::string_view text) override;
  void ClearList(std::string_view name, int index) override;
  void AddListItem(std::string_view name, int index, std::string_view text) override;
  void RemoveListItem(std::string_view name, int index, int32_t entry) override;
  int32_t ListIndex(std::string_view name, int index) const override;
  void SetListIndex(std::string_view name, int index, int32_t entry) override;
  bool ListSelected(std::string_view name, int index, int32_t entry) const override;
  void SetListSelected(std::string_view name, int index, int32_t entry, bool selected) override;
  int32_t Value(std::string_view name, int index) const override;
  bool SetValue(std::string_view name, int index, int32_t value) override;
  int32_t Min(std::string_view name, int index) const override;
  int32_t Max(std::string_view name, int index) const override;
  void SetMax(std::string_view name, int index, int32_t max) override;
  bool Visible(std::string_view name, int index) const override;
  void SetVisible(std::string_view name, int index, bool visible) override;
  bool Enabled(std::string_view name, int index) const override;
  void SetEnabled(std::string_view name, int index, bool enabled) override;
  std::string FontName(std::string_view name, int index) const override;
  double FontSize(std::string_view name, int index) const override;
  int32_t ForeColor(std::string_view name, int index) const override;
  void SetForeColor(std::string_view name, int index, int32_t color) override;

  void LoadPrototypeCatalog() override;
  void ValidateTheme() override;
  const LabelPrototype* FolderPrototype() const override;
  const LabelPrototype* BoxPrototype() const override;
  TextMeasurer* Measurer() override { return GivenMeasurer; }

  // A control's font (for the declared label fonts).
  void SetFont(std::string_view name, int index, std::string fontName, double size);
  void SetRange(std::string_view name, int index, int32_t min, int32_t max);

  // Handlers by control array name, run with the index after a change.
  std::map<std::string, std::function<void(int index)>, std::less<>> Handlers;

  // The prototype catalog the window offers: LoadPrototypeCatalog fills
  // cmbLabelType(0) and (1) with their display names and selects the first
  // of each; selecting an entry chooses the prototype and sets the range of
  // updUpDown(2) or (6) from its line widths.
  std::vector<LabelPrototype> FolderPrototypes, BoxPrototypes;
  int32_t FolderPrototypeIndex = -1, BoxPrototypeIndex = -1;
  TextMeasurer* GivenMeasurer = nullptr;
  int Validations = 0;  // ValidateTheme calls

  // Every control's name as the Qt window names its widget ("txtGeneric_2").
  static std::string WidgetName(std::string_view name, int index);

 private:
  struct Control {
    std::string Text;
    bool Checked = false;
    std::vector<std::string> Items;
    std::vector<bool> Selected;
    int32_t ListIndex = -1;
    int32_t Value = 0, Min = 0, Max = 0;
    bool Visible = true, Enabled = true;
    std::string FontName;
    double FontSize = 0;
    int32_t ForeColor = 0;
  };
  Control& At(std::string_view name, int index);
  const Control* Find(std::string_view name, int index) const;
  void Raise(std::string_view name, int index);

  std::map<std::string, Control, std::less<>> controls_;
};

}  // namespace vellory
