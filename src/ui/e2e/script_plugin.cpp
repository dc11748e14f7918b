// A Qt generic plugin that drives the real program from inside, for the
// end-to-end test only: loaded into `vellory` through QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS=velloryscript, it does what a user would do in the
// window, step by step, finding controls by their object names. The program
// itself knows nothing of it. Every step waits (polling) until what it needs
// is on the screen; a step that waits too long ends the program with exit
// code 3, so the test fails instead of hanging.
//
// Paths come from the environment: VELLORY_E2E_INVENTORY (the source file)
// and VELLORY_E2E_OUTPUT (the output folder). With VELLORY_E2E_CANCEL=1 the
// user presses the main window's "&Cancel" during the review instead of
// choosing a starting label. VELLORY_E2E_SCENARIO chooses another run:
// "plain" produces the labels without a review, "sequential" produces the
// sequential box labels 110 to 112 with the caption "Carton". With
// VELLORY_E2E_SHOT set to a file name, the review shows a long warning line
// and the dialog's picture is saved there (tools/make_review_screenshot.sh).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QWidget* Shown(const char* objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == QLatin1String(objectName)) return w;
  return nullptr;
}

template <typename T>
T* In(const char* window, const char* child) {
  QWidget* w = Shown(window);
  return w ? w->findChild<T*>(QLatin1String(child)) : nullptr;
}

// Clicks later, from the event loop, so that a click that opens a modal
// dialog does not hold up the script.
void ClickLater(QPushButton* b) {
  if (b) QTimer::singleShot(0, b, [b] { b->click(); });
}

struct Step {
  const char* What;
  std::function<bool()> Ready;
  std::function<void()> Act;
};

class Script : public QObject {
 public:
  Script() {
    const QString inventory = qEnvironmentVariable("VELLORY_E2E_INVENTORY");
    const QString output = qEnvironmentVariable("VELLORY_E2E_OUTPUT");
    const bool cancel = qEnvironmentVariable("VELLORY_E2E_CANCEL") == "1";
    const QString scenario = qEnvironmentVariable("VELLORY_E2E_SCENARIO");
    const bool review = scenario.isEmpty() || scenario == "review";
    const bool sequential = scenario == "sequential";
    steps_ = {
        {"the main window is ready",
         [] {
           QWidget* w = Shown("frmVelloryMain");
           return w && w->isEnabled();
         },
         [] {
           // "New from ..." with "Default" highlighted.
           ClickLater(In<QPushButton>("frmVelloryMain", "cmdTheme_0"));
         }},
        {"the new theme's name is asked", [] { return Shown("VelloryInputBox") != nullptr; },
         [] {
           auto* box = static_cast<QInputDialog*>(Shown("VelloryInputBox"));
           box->setTextValue("Smith labels");
           box->accept();
         }},
        {"the new theme is shown",
         [this] {
           // Rename is enabled for any theme but "Default"; the state must
           // also hold for a while, so that the theme switch is over.
           auto* themes = In<QListWidget>("frmVelloryMain", "lstThemes");
           auto* rename = In<QPushButton>("frmVelloryMain", "cmdTheme_1");
           const bool shown = themes && themes->count() == 2 && themes->currentRow() == 1 && rename &&
                              rename->isEnabled() && !Shown("VelloryInputBox");
           return Steady(shown);
         },
         [inventory, output, review, sequential] {
           const char* main = "frmVelloryMain";
           In<QLineEdit>(main, "txtGeneric_9")->setText("Smith papers");
           In<QLineEdit>(main, "txtGeneric_1")->setText("MS 12");
           In<QLineEdit>(main, "txtGeneric_5")->setText(output);
           In<QLineEdit>(main, "txtGeneric_2")->setText(inventory);
           In<QComboBox>(main, "cmbColumn_4")->setCurrentIndex(1);   // box number: A
           In<QComboBox>(main, "cmbColumn_1")->setCurrentIndex(2);   // folder number: B
           In<QComboBox>(main, "cmbColumn_6")->setCurrentIndex(3);   // title: C
           In<QCheckBox>(main, "chkGeneric_1")->setChecked(review);  // review box labels
           if (sequential) {
             In<QRadioButton>(main, "optBehavior_1")->setChecked(true);  // only sequential box labels
             In<QLineEdit>(main, "txtGeneric_11")->setText("Carton");
             QMetaObject::invokeMethod(In<QWidget>(main, "updUpDown_12"), "SetValue", Q_ARG(int, 112));
             QMetaObject::invokeMethod(In<QWidget>(main, "updUpDown_11"), "SetValue", Q_ARG(int, 110));
             auto* from = In<QLabel>(main, "Label1_62");
             std::printf("e2e: the first number reads %s\n", from ? from->text().toUtf8().constData() : "(none)");
           }
         }},
        {"the theme has no problems",
         [] {
           auto* errors = In<QListWidget>("frmVelloryMain", "lstErrors");
           auto* produce = In<QPushButton>("frmVelloryMain", "Command1_1");
           return errors && errors->count() == 0 && produce && produce->isEnabled();
         },
         [] { ClickLater(In<QPushButton>("frmVelloryMain", "Command1_1")); }},
    };
    // Without a review the run ends the program by itself.
    if (!review) {
      Start();
      return;
    }
    steps_.insert(steps_.end(),
                  {
                      {"the box labels are shown for review", [] { return Shown("frmBoxReview") != nullptr; },
                       [cancel] {
                         QLineEdit* line = In<QLineEdit>("frmBoxReview", "txtBoxLabel_0");
                         line->setText("Smith papers reviewed");
                         const QString shot = qEnvironmentVariable("VELLORY_E2E_SHOT");
                         if (!shot.isEmpty()) {
                           In<QLineEdit>("frmBoxReview", "txtBoxLabel_14")->setText("RESTRICTED: ask the archivist");
                           QApplication::processEvents();
                           const bool saved = Shown("frmBoxReview")->grab().save(shot);
                           std::printf("e2e: the review's picture %s\n", saved ? "is saved" : "could not be saved");
                         }
                         if (cancel) {
                           // The main window's Exit reads "&Cancel" during the run.
                           QPushButton* exit = nullptr;
                           for (QWidget* w : QApplication::topLevelWidgets())
                             if (w->objectName() == QLatin1String("frmVelloryMain"))
                               exit = w->findChild<QPushButton*>("Command1_2");
                           std::printf("e2e: Cancel reads %s\n", exit ? exit->text().toUtf8().constData() : "(none)");
                           if (exit) exit->click();
                           ClickLater(In<QPushButton>("frmBoxReview", "Command1_0"));
                           return;
                         }
                         ClickLater(In<QPushButton>("frmBoxReview", "Command1_3"));
                       }},
                      {"the starting label is asked", [] { return Shown("frmChooseLabel") != nullptr; },
                       [] {
                         In<QPushButton>("frmChooseLabel", "cmdCell_1")->click();
                         In<QPushButton>("frmChooseLabel", "Command1_0")->click();
                       }},
                      {"the review shows the starting label",
                       [] {
                         auto* b = In<QPushButton>("frmBoxReview", "Command1_3");
                         return b && !Shown("frmChooseLabel") && b->text() == "First page start at label 2";
                       },
                       [] { ClickLater(In<QPushButton>("frmBoxReview", "Command1_0")); }},
                  });
    Start();
  }

 private:
  void Start() {
    clock_.start();
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(50);
  }

  void Poll() {
    if (next_ >= steps_.size()) return;  // the program ends by itself
    const Step& s = steps_[next_];
    if (s.Ready()) {
      std::printf("e2e: %s\n", s.What);
      std::fflush(stdout);
      ++next_;
      waitingSince_ = clock_.elapsed();
      s.Act();
      return;
    }
    if (clock_.elapsed() - waitingSince_ > 60000) {
      std::printf("e2e: gave up waiting until %s\n", s.What);
      if (auto* errors = In<QListWidget>("frmVelloryMain", "lstErrors")) {
        for (int i = 0; i < errors->count(); ++i)
          std::printf("e2e: problem listed: %s\n", errors->item(i)->text().toUtf8().constData());
      }
      std::fflush(stdout);
      timer_.stop();
      QCoreApplication::exit(3);
    }
  }

  // True once `now` has held for 300 ms of polls in a row.
  bool Steady(bool now) {
    if (!now) {
      steadySince_ = -1;
      return false;
    }
    if (steadySince_ < 0) steadySince_ = clock_.elapsed();
    return clock_.elapsed() - steadySince_ >= 300;
  }

  std::vector<Step> steps_;
  qint64 steadySince_ = -1;
  size_t next_ = 0;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 waitingSince_ = 0;
};

}  // namespace

class VelloryScriptPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "script_plugin.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("velloryscript"), Qt::CaseInsensitive) != 0) return nullptr;
    return new Script;
  }
};

#include "script_plugin.moc"
