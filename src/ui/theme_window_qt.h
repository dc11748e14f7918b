// The theme code's view of the Qt main window: controls found by their
// objectName ("txtGeneric_2"), read and set as the theme code asks, with the
// window's own handlers running on the signals the changes raise; the
// services come from the window's catalog, line-width check, validation and
// measuring window. Also the wiring of the theme list and its commands into
// the window's hooks.
#pragma once

#include <memory>

#include "labels/ui_port.h"
#include "ui/theme_commands.h"
#include "ui/theme_window.h"

class QWidget;

namespace vellory {

class MainWindow;

class QtThemeWindow : public ThemeWindow {
 public:
  explicit QtThemeWindow(MainWindow& window) : window_(window) {}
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
  void LoadSeriesCaptions(std::string_view folder) override;
  void CheckRepositoryWidth() override;
  void ValidateTheme() override;
  const LabelPrototype* FolderPrototype() const override;
  const LabelPrototype* BoxPrototype() const override;
  TextMeasurer* Measurer() override;
  void Yield() override;

 private:
  QWidget* Find(std::string_view name, int index) const;
  MainWindow& window_;
};

// Message boxes and input boxes of the theme commands, over Qt.
class QtThemeMessages : public MessagePort {
 public:
  explicit QtThemeMessages(QWidget* parent) : parent_(parent) {}
  void Tell(std::string_view text, std::string_view title, MessageIcon icon) override;
  MessageAnswer Ask(std::string_view text, std::string_view title, MessageButtons buttons, MessageIcon icon) override;
  std::string Input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

 private:
  QWidget* parent_;
};

// The theme side of the main window: the Qt view of the window, the message
// port and the theme list, wired into the window's hooks (theme catalog,
// save, switch, moves, commands, warning option, resource fields). Lives as
// long as the window.
struct ThemeWiring {
  ThemeWiring() = default;
  ThemeWiring(const ThemeWiring&) = delete;
  ThemeWiring& operator=(const ThemeWiring&) = delete;
  // Takes the theme hooks out of the window again, so that nothing the
  // window does afterwards reaches the theme list.
  ~ThemeWiring();

  MainWindow* Window = nullptr;
  std::unique_ptr<QtThemeWindow> View;
  std::unique_ptr<MessagePort> OwnPort;
  std::unique_ptr<ThemeCatalog> Catalog;
};

// Installs the theme hooks of `window` over `state`. `ui` answers the theme
// commands' questions; without one, Qt message and input boxes do.
std::unique_ptr<ThemeWiring> InstallThemeHooks(MainWindow& window, ThemeState& state, MessagePort* ui = nullptr);

}  // namespace vellory
