#include "ui/theme_window.h"

#include <algorithm>

namespace vellory {

namespace {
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
  for (int i = 0; i < 18; ++i) {
    Control& c = At("updUpDown", i);
    c.min = kRanges[i][0];
    c.max = kRanges[i][1];
    c.value = kRanges[i][2];
  }
  // The lists the window's load handler fills.
  for (const char* s :
       {"Hyphen", "Space, hyphen, space", "Slash", "Space, slash, space", "... to ...", "From ... to ..."})
    At("cmbGeneric", 4).items.push_back(s);
  for (int i = 1; i <= 3; ++i) {
    Control& c = At("cmbGeneric", i);
    c.items = {"Collection name", "Folder caption", "Series/box/folder", "Repository"};
    c.listIndex = 0;
  }
  for (int i = 0; i < 15; ++i) At("cmbGeneric", 0).items.push_back(std::to_string(i + 1));
  SetFont("txtGeneric", 3, "Calibri", 10);
  SetFont("txtGeneric", 6, "Times New Roman", 12);
  At("chkLeaveBlank", 0);
}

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
  if (name == "cmbLabelType") {
    int32_t entry = At(name, index).listIndex;
    if (index == 0 && entry >= 0 && entry < static_cast<int32_t>(folderPrototypes.size())) {
      folderPrototypeIndex = entry;
      const LabelPrototype& p = folderPrototypes[static_cast<size_t>(entry)];
      SetRange("updUpDown", 2, p.LineWidthMinimum, p.LineWidthMaximum);
    } else if (index == 1 && entry >= 0 && entry < static_cast<int32_t>(boxPrototypes.size())) {
      boxPrototypeIndex = entry;
      const LabelPrototype& p = boxPrototypes[static_cast<size_t>(entry)];
      SetRange("updUpDown", 6, p.LineWidthMinimum, p.LineWidthMaximum);
      SetVisible("Frame1", 6, p.WarningLinePresent);
    }
  }
  auto h = handlers.find(name);
  if (h != handlers.end() && h->second) h->second(index);
}

std::string MemoryThemeWindow::Text(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->text : std::string();
}

void MemoryThemeWindow::SetText(std::string_view name, int index, std::string_view text) {
  Control& c = At(name, index);
  if (c.text == text) return;
  c.text = std::string(text);
  Raise(name, index);
}

bool MemoryThemeWindow::Checked(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c && c->checked;
}

void MemoryThemeWindow::SetChecked(std::string_view name, int index, bool checked) {
  Control& c = At(name, index);
  if (c.checked == checked) return;
  c.checked = checked;
  if (checked && IsOption(name)) {
    for (auto& [k, other] : controls_) {
      if (&other == &c) continue;
      std::string prefix = std::string(name) + "_";
      if (k.compare(0, prefix.size(), prefix) == 0) other.checked = false;
    }
  }
  Raise(name, index);
}

int32_t MemoryThemeWindow::ListCount(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? static_cast<int32_t>(c->items.size()) : 0;
}

std::string MemoryThemeWindow::ListText(std::string_view name, int index, int32_t entry) const {
  const Control* c = Find(name, index);
  if (!c || entry < 0 || entry >= static_cast<int32_t>(c->items.size())) return {};
  return c->items[static_cast<size_t>(entry)];
}

void MemoryThemeWindow::SetListText(std::string_view name, int index, int32_t entry, std::string_view text) {
  Control& c = At(name, index);
  if (entry >= 0 && entry < static_cast<int32_t>(c.items.size())) c.items[static_cast<size_t>(entry)] = text;
}

void MemoryThemeWindow::ClearList(std::string_view name, int index) {
  Control& c = At(name, index);
  c.items.clear();
  c.selected.clear();
  c.listIndex = -1;
}

void MemoryThemeWindow::AddListItem(std::string_view name, int index, std::string_view text) {
  Control& c = At(name, index);
  c.items.emplace_back(text);
  c.selected.push_back(false);
}

void MemoryThemeWindow::RemoveListItem(std::string_view name, int index, int32_t entry) {
  Control& c = At(name, index);
  if (entry < 0 || entry >= static_cast<int32_t>(c.items.size())) return;
  c.items.erase(c.items.begin() + entry);
  if (entry < static_cast<int32_t>(c.selected.size())) c.selected.erase(c.selected.begin() + entry);
  if (c.listIndex == entry)
    c.listIndex = -1;
  else if (c.listIndex > entry)
    --c.listIndex;
}

int32_t MemoryThemeWindow::ListIndex(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->listIndex : -1;
}

void MemoryThemeWindow::SetListIndex(std::string_view name, int index, int32_t entry) {
  Control& c = At(name, index);
  if (entry < -1 || entry >= static_cast<int32_t>(c.items.size())) return;  // refused
  if (c.listIndex == entry) return;
  c.listIndex = entry;
  Raise(name, index);
}

bool MemoryThemeWindow::ListSelected(std::string_view name, int index, int32_t entry) const {
  const Control* c = Find(name, index);
  if (!c || entry < 0 || entry >= static_cast<int32_t>(c->selected.size())) return false;
  return c->selected[static_cast<size_t>(entry)];
}

void MemoryThemeWindow::SetListSelected(std::string_view name, int index, int32_t entry, bool selected) {
  Control& c = At(name, index);
  if (entry < 0 || entry >= static_cast<int32_t>(c.selected.size())) return;
  if (c.selected[static_cast<size_t>(entry)] == selected) return;
  c.selected[static_cast<size_t>(entry)] = selected;
  Raise(name, index);
}

int32_t MemoryThemeWindow::Value(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->value : 0;
}

bool MemoryThemeWindow::SetValue(std::string_view name, int index, int32_t value) {
  Control& c = At(name, index);
  if (value < c.min || value > c.max) return false;
  if (c.value == value) return true;
  c.value = value;
  Raise(name, index);
  return true;
}

int32_t MemoryThemeWindow::Min(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->min : 0;
}

int32_t MemoryThemeWindow::Max(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->max : 0;
}

void MemoryThemeWindow::SetMax(std::string_view name, int index, int32_t max) { At(name, index).max = max; }

void MemoryThemeWindow::SetRange(std::string_view name, int index, int32_t min, int32_t max) {
  Control& c = At(name, index);
  c.min = min;
  c.max = max;
  c.value = std::clamp(c.value, min, std::max(min, max));
}

bool MemoryThemeWindow::Visible(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return !c || c->visible;
}

void MemoryThemeWindow::SetVisible(std::string_view name, int index, bool visible) {
  At(name, index).visible = visible;
}

bool MemoryThemeWindow::Enabled(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return !c || c->enabled;
}

void MemoryThemeWindow::SetEnabled(std::string_view name, int index, bool enabled) {
  At(name, index).enabled = enabled;
}

std::string MemoryThemeWindow::FontName(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->fontName : std::string();
}

double MemoryThemeWindow::FontSize(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->fontSize : 0;
}

int32_t MemoryThemeWindow::ForeColor(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  return c ? c->foreColor : 0;
}

void MemoryThemeWindow::SetForeColor(std::string_view name, int index, int32_t color) {
  At(name, index).foreColor = color;
}

void MemoryThemeWindow::SetFont(std::string_view name, int index, std::string fontName, double size) {
  Control& c = At(name, index);
  c.fontName = std::move(fontName);
  c.fontSize = size;
}

void MemoryThemeWindow::LoadPrototypeCatalog() {
  for (int k = 0; k < 2; ++k) {
    const auto& list = k == 0 ? folderPrototypes : boxPrototypes;
    if (ListCount("cmbLabelType", k) == static_cast<int32_t>(list.size())) continue;  // loaded already
    ClearList("cmbLabelType", k);
    for (const LabelPrototype& p : list) AddListItem("cmbLabelType", k, p.DisplayName);
    if (!list.empty()) SetListIndex("cmbLabelType", k, 0);
  }
}

void MemoryThemeWindow::ValidateTheme() { ++validations; }

const LabelPrototype* MemoryThemeWindow::FolderPrototype() const {
  if (folderPrototypeIndex < 0 || folderPrototypeIndex >= static_cast<int32_t>(folderPrototypes.size())) return nullptr;
  return &folderPrototypes[static_cast<size_t>(folderPrototypeIndex)];
}

const LabelPrototype* MemoryThemeWindow::BoxPrototype() const {
  if (boxPrototypeIndex < 0 || boxPrototypeIndex >= static_cast<int32_t>(boxPrototypes.size())) return nullptr;
  return &boxPrototypes[static_cast<size_t>(boxPrototypeIndex)];
}

}  // namespace vellory
