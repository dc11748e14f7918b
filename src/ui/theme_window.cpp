/*
 * Keeps each control as a record in controls_, under the key that Key makes from name and index.
 * At creates a record when it is first needed, whereas Find leaves the map alone, so reading an
 * unknown control gives a default and adds nothing. The setters for text, check state, list
 * selection and value compare first, store next and call Raise last; Raise applies the effect of a
 * new label type and then runs the registered handler. The other setters store without raising
 * anything.
 */
#include "ui/theme_window.h"

#include <algorithm>

namespace vellory {

namespace {
// An array element gets a suffix and a negative index gives the bare name: ("updUpDown", 2)
// becomes "updUpDown_2", while ("lstThemes", -1) stays "lstThemes".
std::string Key(std::string_view name, int index) {
  std::string k(name);
  if (index >= 0) k += "_" + std::to_string(index);
  return k;
}
bool IsOption(std::string_view name) { return name.substr(0, 3) == "opt"; }
}  // namespace

std::string MemoryThemeWindow::WidgetName(std::string_view name, int index) { return Key(name, index); }

MemoryThemeWindow::MemoryThemeWindow() {
  // Spinner ranges and values as the form is designed.
  static const int32_t kRanges[18][3] = {
      {1, 100, 1},       {1, 10, 1},        {15, 15000, 4800}, {500, 1500, 1500}, {1, 100, 1}, {1, 5, 1},
      {15, 15000, 4800}, {500, 1500, 1500}, {1, 40, 1},        {1, 20, 1},        {3, 12, 3},  {1, 500, 1},
      {1, 500, 2},       {1, 20, 1},        {1, 20, 1},        {1, 10, 1},        {0, 50, 1},  {0, 50, 2}};
  // Fields are written directly: before Min and Max are set, SetValue would refuse anything but 0.
  for (int i = 0; i < 18; ++i) {
    Control& c = At("updUpDown", i);
    c.Min = kRanges[i][0];
    c.Max = kRanges[i][1];
    c.Value = kRanges[i][2];
  }
  // The lists the window's load handler fills.
  for (const char* s :
       {"Hyphen", "Space, hyphen, space", "Slash", "Space, slash, space", "... to ...", "From ... to ..."})
    At("cmbGeneric", 4).Items.push_back(s);
  for (int i = 1; i <= 3; ++i) {
    Control& c = At("cmbGeneric", i);
    // These entries have no Selected flags, unlike those added through AddListItem.
    c.Items = {"Collection name", "Folder caption", "Series/box/folder", "Repository"};
    c.ListIndex = 0;
  }
  for (int i = 0; i < 15; ++i) At("cmbGeneric", 0).Items.push_back(std::to_string(i + 1));
  SetFont("txtGeneric", 3, "Calibri", 10);
  SetFont("txtGeneric", 6, "Times New Roman", 12);
  At("chkLeaveBlank", 0);
}

// Map nodes do not move, so the reference stays valid when a handler adds further controls.
MemoryThemeWindow::Control& MemoryThemeWindow::At(std::string_view name, int index) {
  std::string k = Key(name, index);
  auto it = controls_.find(k);
  if (it == controls_.end()) it = controls_.emplace(k, Control{}).first;
  return it->second;
}

const MemoryThemeWindow::Control* MemoryThemeWindow::Find(std::string_view name, int index) const {
  auto it = controls_.find(Key(name, index));
  return it == controls_.end() ? nullptr : &it->second;
}

void MemoryThemeWindow::Raise(std::string_view name, int index) {
  // This built-in effect comes before the registered handler, which therefore finds the new
  // prototype index and width range in place.
  if (name == "cmbLabelType") {
    // An entry out of range, -1 included, leaves the previously chosen prototype as it was.
    int32_t entry = At(name, index).ListIndex;
    if (index == 0 && entry >= 0 && entry < static_cast<int32_t>(FolderPrototypes.size())) {
      FolderPrototypeIndex = entry;
      const LabelPrototype& p = FolderPrototypes[static_cast<size_t>(entry)];
      SetRange("updUpDown", 2, p.LineWidthMinimum, p.LineWidthMaximum);
    } else if (index == 1 && entry >= 0 && entry < static_cast<int32_t>(BoxPrototypes.size())) {
      BoxPrototypeIndex = entry;
      const LabelPrototype& p = BoxPrototypes[static_cast<size_t>(entry)];
      SetRange("updUpDown", 6, p.LineWidthMinimum, p.LineWidthMaximum);
      SetVisible("Frame1", 6, p.WarningLinePresent);
    }
  }
  auto h = Handlers.find(name);
  // An empty std::function would throw when called, so one registered without a target is passed
  // over.
  if (h != Handlers.end() && h->second) h->second(index);
}

std::string MemoryThemeWindow::Text(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->Text : std::string();
}

void MemoryThemeWindow::SetText(std::string_view name, int index, std::string_view text) {
  Control& c = At(name, index);
  // Stopping on an equal value also lets two handlers that set each other's controls come to rest
  // once the values agree.
  if (c.Text == text) return;
  c.Text = std::string(text);
  Raise(name, index);
}

bool MemoryThemeWindow::Checked(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c && c->Checked;
}

void MemoryThemeWindow::SetChecked(std::string_view name, int index, bool checked) {
  Control& c = At(name, index);
  if (c.Checked == checked) return;
  c.Checked = checked;
  // Clears the rest of the array before Raise, so the handler sees a single choice. The cleared
  // options run no handler of their own.
  if (checked && IsOption(name)) {
    for (auto& [k, other] : controls_) {
      if (&other == &c) continue;
      // The underscore keeps the match within one array: "optBehavior_" fits "optBehavior_2" but
      // not a longer array name such as "optBehaviorX_1".
      std::string prefix = std::string(name) + "_";
      if (k.compare(0, prefix.size(), prefix) == 0) other.Checked = false;
    }
  }
  Raise(name, index);
}

int32_t MemoryThemeWindow::ListCount(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? static_cast<int32_t>(c->Items.size()) : 0;
}

std::string MemoryThemeWindow::ListText(std::string_view name, int index, int32_t entry) const {
  const Control* c = Find(name, index);
  if (!c || entry < 0 || entry >= static_cast<int32_t>(c->Items.size())) return {};
  return c->Items[static_cast<size_t>(entry)];
}

void MemoryThemeWindow::SetListText(std::string_view name, int index, int32_t entry, std::string_view text) {
  Control& c = At(name, index);
  // Renaming an entry raises nothing, even if it is the selected one.
  if (entry >= 0 && entry < static_cast<int32_t>(c.Items.size())) c.Items[static_cast<size_t>(entry)] = text;
}

void MemoryThemeWindow::ClearList(std::string_view name, int index) {
  Control& c = At(name, index);
  c.Items.clear();
  c.Selected.clear();
  c.ListIndex = -1;
}

void MemoryThemeWindow::AddListItem(std::string_view name, int index, std::string_view text) {
  Control& c = At(name, index);
  c.Items.emplace_back(text);
  // Items and Selected grow together, since ListSelected and SetListSelected check against the
  // size of Selected.
  c.Selected.push_back(false);
}

void MemoryThemeWindow::RemoveListItem(std::string_view name, int index, int32_t entry) {
  Control& c = At(name, index);
  if (entry < 0 || entry >= static_cast<int32_t>(c.Items.size())) return;
  c.Items.erase(c.Items.begin() + entry);
  // Lists filled by the constructor have no flags, hence the separate bound.
  if (entry < static_cast<int32_t>(c.Selected.size())) c.Selected.erase(c.Selected.begin() + entry);
  // Keeps ListIndex on the same item: with entry 3 selected, removing 1 makes it 2, and removing 3
  // makes it -1. No handler runs.
  if (c.ListIndex == entry)
    c.ListIndex = -1;
  else if (c.ListIndex > entry)
    --c.ListIndex;
}

int32_t MemoryThemeWindow::ListIndex(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->ListIndex : -1;
}

void MemoryThemeWindow::SetListIndex(std::string_view name, int index, int32_t entry) {
  Control& c = At(name, index);
  // -1 is allowed and clears the selection; if an entry was selected, that is a change and reaches
  // Raise.
  if (entry < -1 || entry >= static_cast<int32_t>(c.Items.size())) return;  // refused
  if (c.ListIndex == entry) return;
  c.ListIndex = entry;
  Raise(name, index);
}

bool MemoryThemeWindow::ListSelected(std::string_view name, int index, int32_t entry) const {
  const Control* c = Find(name, index);
  if (!c || entry < 0 || entry >= static_cast<int32_t>(c->Selected.size())) return false;
  return c->Selected[static_cast<size_t>(entry)];
}

void MemoryThemeWindow::SetListSelected(std::string_view name, int index, int32_t entry, bool selected) {
  Control& c = At(name, index);
  if (entry < 0 || entry >= static_cast<int32_t>(c.Selected.size())) return;
  if (c.Selected[static_cast<size_t>(entry)] == selected) return;
  c.Selected[static_cast<size_t>(entry)] = selected;
  Raise(name, index);
}

int32_t MemoryThemeWindow::Value(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->Value : 0;
}

bool MemoryThemeWindow::SetValue(std::string_view name, int index, int32_t value) {
  Control& c = At(name, index);
  // The range is tested before equality, so a stored value that SetMax has left outside it is
  // refused even when set again. A control never given a range accepts only 0.
  if (value < c.Min || value > c.Max) return false;
  if (c.Value == value) return true;
  c.Value = value;
  Raise(name, index);
  return true;
}

int32_t MemoryThemeWindow::Min(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->Min : 0;
}

int32_t MemoryThemeWindow::Max(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->Max : 0;
}

// The current value is left alone, even above the new maximum; SetRange is the one that moves it.
void MemoryThemeWindow::SetMax(std::string_view name, int index, int32_t max) { At(name, index).Max = max; }

void MemoryThemeWindow::SetRange(std::string_view name, int index, int32_t min, int32_t max) {
  Control& c = At(name, index);
  c.Min = min;
  c.Max = max;
  // std::clamp needs an upper bound not below the lower one, which std::max ensures: a range of
  // 500 to 300 gives 500. A value of 4800 in 100 to 3000 becomes 3000, without a handler call.
  c.Value = std::clamp(c.Value, min, std::max(min, max));
}

bool MemoryThemeWindow::Visible(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return !c || c->Visible;
}

void MemoryThemeWindow::SetVisible(std::string_view name, int index, bool visible) {
  At(name, index).Visible = visible;
}

bool MemoryThemeWindow::Enabled(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return !c || c->Enabled;
}

void MemoryThemeWindow::SetEnabled(std::string_view name, int index, bool enabled) {
  At(name, index).Enabled = enabled;
}

std::string MemoryThemeWindow::FontName(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->FontName : std::string();
}

double MemoryThemeWindow::FontSize(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->FontSize : 0;
}

int32_t MemoryThemeWindow::ForeColor(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->ForeColor : 0;
}

void MemoryThemeWindow::SetForeColor(std::string_view name, int index, int32_t color) {
  At(name, index).ForeColor = color;
}

void MemoryThemeWindow::SetFont(std::string_view name, int index, std::string fontName, double size) {
  Control& c = At(name, index);
  c.FontName = std::move(fontName);
  c.FontSize = size;
}

void MemoryThemeWindow::LoadPrototypeCatalog() {
  for (int k = 0; k < 2; ++k) {
    const auto& list = k == 0 ? FolderPrototypes : BoxPrototypes;
    if (ListCount("cmbLabelType", k) == static_cast<int32_t>(list.size())) continue;  // loaded already
    ClearList("cmbLabelType", k);
    for (const LabelPrototype& p : list) AddListItem("cmbLabelType", k, p.DisplayName);
    // ClearList has set ListIndex to -1, so choosing 0 is a change and Raise picks the first
    // prototype and its width range.
    if (!list.empty()) SetListIndex("cmbLabelType", k, 0);
  }
}

// Counts the calls so that a test can tell whether validation was asked for; no messages are made.
void MemoryThemeWindow::ValidateTheme() { ++Validations; }

const LabelPrototype* MemoryThemeWindow::FolderPrototype() const {
  // The index is checked again because the vectors are public and may have shrunk since it was
  // set. The returned pointer leads into the vector, so it must not be kept across a change to the
  // catalog.
  if (FolderPrototypeIndex < 0 || FolderPrototypeIndex >= static_cast<int32_t>(FolderPrototypes.size())) return nullptr;
  return &FolderPrototypes[static_cast<size_t>(FolderPrototypeIndex)];
}

const LabelPrototype* MemoryThemeWindow::BoxPrototype() const {
  if (BoxPrototypeIndex < 0 || BoxPrototypeIndex >= static_cast<int32_t>(BoxPrototypes.size())) return nullptr;
  return &BoxPrototypes[static_cast<size_t>(BoxPrototypeIndex)];
}

}  // namespace vellory
