#include "terrain/ui/frmPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "core/numbertext.h"
#include "core/programsettings.h"
#include "core/startup.h"
#include "core/usernumberform.h"
#include "core/texts.h"
#include "core/ui/dialogs.h"
#include "core/ui/inputs.h"
#include "core/ui/translate.h"
#include "platform/sockets.h"
#include "terrain/internet/download.h"
#include "terrain/internet/internetservers.h"

namespace terrain {
namespace {

// Stored texts of the internet options dialog.
const char kCaption[] = "$!06AF063206CC0646064700200647062706CC0020062706CC0646062A06310646062A";  // internet options
const char kProxyItem[] = "067E0631064806A9063306CC";                                               // proxy
// update through the web
const char kUpdateItem[] = "0628064700200631064806320020063106330627064606CC00200627063200200637063106CC06420020005700450042";
const char kLandCoverItem[] = "067E06480634063400200632064506CC0646";  // land cover
const char kOther[] = "062F06CC06AF0631";                              // other (a typed address)
// enter the folder path (followed by the page's name)
const char kEnterFolder[] = "0645063306CC06310020067E0648063406470020063106270020064806270631062F002006A9064606CC062F0020";
const char kUseProxy[] = "$!06270633062A06410627062F06470020062706320020067E0631064806A9063306CC";  // use a proxy
const char kProxyName[] = "$!064606270645002006330631064806310020067E0631064806A9063306CC";          // proxy server name
const char kPort[] = "$!067E06480631062A";                                                          // port
const char kPassiveFtpCaption[] = "$!0046005400500020063A06CC063100200641063906270644";                     // passive FTP
const char kDirectFtpCaption[] = "$!004600540050002006450633062A064206CC0645";                              // direct FTP
// check when the program starts
const char kCheckAtStart[] = "$!062806310631063306CC00200647064606AF06270645002006340631064806390020062806310646062706450647";
const char kCheckOnSite[] = "068606A9002006A90631062F06460020062F063100200633062706CC062A0020";  // check on the site (+ site)
// check on a second site
const char kCheckSecondSite[] = "$!068606A9002006A90631062F06460020062F063100200633062706CC062A0020062F06480645";
// fetch from the internet without keeping
const char kModeFetch[] =
    "$!062F063106CC06270641062A0020062706320020062706CC0646062A06310646062A00200628062F064806460020064606AF0647062F06"
    "27063106CC";
// fetch from the internet and keep in the local folder
const char kModeKeep[] =
    "$!062F063106CC06270641062A0020062706320020062706CC0646062A06310646062A002006480020064606AF0647062F0627063106CC00"
    "20062F06310020067E06480634064700200645062D064406CC";
const char kModeLocal[] = "$!06410642063700200641062706CC064400200647062706CC00200645062D064406CC";  // local files only
const char kLocalPath[] = "$!0645063306CC063100200641062706CC064400200645062D064406CC";              // local file path
const char kBrowse[] = "$!06450631064806310020002E002E002E";                                         // browse ...
const char kInternetFolder[] = "$!067E0648063406470020062706CC0646062A06310646062A";                 // internet folder
const char kOk[] = "$!062A062706CC06CC062F";                                                         // OK
const char kCancel[] = "$!062706460635063106270641";                                                 // cancel


constexpr int kTwips = 15;  // twips a pixel

// The kinds of the server list file, by list.
const char* const kServerKinds[2] = {"srtm", "land"};

// The program-wide folder and mode of a data-source page (2 to 8).
QString& PageFolder(int page) {
  InternetSettingsRecord& s = InternetSettings();
  if (page == frmPreferences::kSrtmPage) return s.SRTMlocalPath;
  if (page == frmPreferences::kLandCoverPage) return s.LCVlocalPath;
  return WebMapPath(page - frmPreferences::kFirstWebMapPage);
}

int16_t& PageMode(int page) {
  InternetSettingsRecord& s = InternetSettings();
  if (page == frmPreferences::kSrtmPage) return s.SRTMinternet;
  if (page == frmPreferences::kLandCoverPage) return s.LCVinternet;
  return WebMapSave(page - frmPreferences::kFirstWebMapPage);
}

// A port the proxy text may carry: a whole number 1 to 65535.
bool IsPort(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return ok && port >= 1 && port <= 65535;
}

// The port text a typed port is stored as: the text as typed when it is a
// port; one in the Persian digits the box takes in the Persian locale, in
// ASCII digits; empty when it is no port.
QString TypedPort(const QString& text) {
  if (IsPort(text)) return text;
  double port = 0;
  if (!core::ReadNumberText(text, port) || port != std::floor(port) || port < 1 || port > 65535) return QString();
  return QString::number(int(port));
}

}  // namespace

frmPreferences::frmPreferences(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPreferences"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setFixedSize(8955 / kTwips, 5805 / kTwips);

  auto named = [](QWidget* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  List1 = new QListWidget(this);
  named(List1, QStringLiteral("List1"));
  List1->setGeometry(8, 8, 170, height() - 16);

  const int frameWidth = width() - PageLeft() - 8;
  const int frameHeight = height() - 56;
  for (int i = 0; i < 3; ++i) {
    Frame1[i] = new QGroupBox(this);
    named(Frame1[i], QStringLiteral("Frame1(%1)").arg(i));
    Frame1[i]->setGeometry(-20000, 8, frameWidth, frameHeight);
  }
  Frame1[1]->setTitle(core::StoredCaption(kUpdateItem));
  Frame1[2]->setTitle(core::StoredCaption(kProxyItem));

  // Proxy page.
  QGroupBox* proxy = Frame1[2];
  Check3 = new QCheckBox(QString::fromLatin1(kUseProxy), proxy);
  named(Check3, QStringLiteral("Check3"))->setGeometry(12, 24, 300, 22);
  Label6 = new QLabel(QString::fromLatin1(kProxyName), proxy);
  named(Label6, QStringLiteral("Label6"))->setGeometry(12, 52, 300, 20);
  Text7 = new QLineEdit(proxy);
  named(Text7, QStringLiteral("Text7"))->setGeometry(12, 74, 300, 24);
  Label7 = new QLabel(QString::fromLatin1(kPort), proxy);
  named(Label7, QStringLiteral("Label7"))->setGeometry(320, 52, 80, 20);
  Text8 = new QLineEdit(proxy);
  named(Text8, QStringLiteral("Text8"))->setGeometry(320, 74, 80, 24);
  // Only a number can be typed as the port.
  Text8->setValidator(new QIntValidator(0, 65535, Text8));
  Text7->setEnabled(false);
  Text8->setEnabled(false);
  Check8 = new QCheckBox(QString::fromLatin1(kPassiveFtpCaption), proxy);
  named(Check8, QStringLiteral("Check8"))->setGeometry(12, 110, 300, 22);
  Check1 = new QCheckBox(QString::fromLatin1(kDirectFtpCaption), proxy);
  named(Check1, QStringLiteral("Check1"))->setGeometry(12, 136, 300, 22);
  Label1 = new QLabel(QStringLiteral("User Agent"), proxy);
  named(Label1, QStringLiteral("Label1"))->setGeometry(12, 170, 300, 20);
  Text2 = new QLineEdit(proxy);
  named(Text2, QStringLiteral("Text2"))->setGeometry(12, 192, frameWidth - 24, 24);

  // Update page.
  QGroupBox* update = Frame1[1];
  Check4 = new QCheckBox(QString::fromLatin1(kCheckAtStart), update);
  named(Check4, QStringLiteral("Check4"))->setGeometry(12, 24, frameWidth - 24, 22);
  Check6 = new QCheckBox(update);
  named(Check6, QStringLiteral("Check6"))->setGeometry(12, 50, frameWidth - 24, 22);
  Check5 = new QCheckBox(QString::fromLatin1(kCheckSecondSite), update);
  named(Check5, QStringLiteral("Check5"))->setGeometry(12, 76, frameWidth - 24, 22);
  Check5->setVisible(false);

  // Data-source page.
  QGroupBox* source = Frame1[0];
  const char* modeCaptions[3] = {kModeFetch, kModeKeep, kModeLocal};
  for (int i = 0; i < 3; ++i) {
    Option1[i] = new QRadioButton(QString::fromLatin1(modeCaptions[i]), source);
    named(Option1[i], QStringLiteral("Option1(%1)").arg(i))->setGeometry(12, 24 + 24 * i, frameWidth - 24, 22);
    connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
  }
  Label2 = new QLabel(QString::fromLatin1(kLocalPath), source);
  named(Label2, QStringLiteral("Label2"))->setGeometry(12, 100, frameWidth - 24, 20);
  Text1 = new QLineEdit(source);
  named(Text1, QStringLiteral("Text1"))->setGeometry(12, 122, frameWidth - 120, 24);
  Command1 = new QPushButton(QString::fromLatin1(kBrowse), source);
  named(Command1, QStringLiteral("Command1"))->setGeometry(frameWidth - 100, 122, 88, 24);
  Frame3 = new QGroupBox(QString::fromLatin1(kInternetFolder), source);
  named(Frame3, QStringLiteral("Frame3"))->setGeometry(12, 156, frameWidth - 24, 110);
  for (int i = 0; i < 2; ++i) {
    Combo1[i] = new QComboBox(Frame3);
    named(Combo1[i], QStringLiteral("Combo1(%1)").arg(i))->setGeometry(12, 24, frameWidth - 48, 24);
    Combo1[i]->setEditable(false);
    Text3[i] = new QLineEdit(Frame3);
    named(Text3[i], QStringLiteral("Text3(%1)").arg(i))->setGeometry(12, 58, frameWidth - 48, 24);
    connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i] { Combo1_Click(i); });
    connect(Text3[i], &QLineEdit::textChanged, this, [this, i] { Text3_Change(i); });
  }

  Command3 = new QPushButton(QString::fromLatin1(kOk), this);
  named(Command3, QStringLiteral("Command3"))->setGeometry(width() - 200, height() - 40, 90, 28);
  Command3->setDefault(true);
  Command5 = new QPushButton(QString::fromLatin1(kCancel), this);
  named(Command5, QStringLiteral("Command5"))->setGeometry(width() - 100, height() - 40, 90, 28);

  connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
  connect(Text1, &QLineEdit::textChanged, this, &frmPreferences::Text1_Change);
  connect(Command1, &QPushButton::clicked, this, &frmPreferences::Command1_Click);
  connect(Check3, &QCheckBox::toggled, this, &frmPreferences::Check3_Click);
  connect(Command3, &QPushButton::clicked, this, &frmPreferences::Command3_Click);
  connect(Command5, &QPushButton::clicked, this, &frmPreferences::Command5_Click);

  Form_Load();
}

int frmPreferences::PageLeft() const { return 2 * List1->x() + List1->width(); }

int frmPreferences::CurrentPage() const { return List1->currentRow(); }

void frmPreferences::Form_Load() {
  core::TranslateForm(this);
  const InternetSettingsRecord& settings = InternetSettings();

  // The server lists from internet.dat, each ending with "other".
  for (int i = 0; i < 2; ++i) {
    Combo1[i]->clear();
    addresses_[i].clear();
  }
  for (const ServerListEntry& e : ReadServerList(ServerListFile())) {
    const int list = e.Kind == QLatin1String(kServerKinds[0]) ? 0 : 1;
    core::AddListItem(Combo1[list], e.Name);
    addresses_[list] << e.Address;
  }
  const QString current[2] = {settings.SRTMinternetPath, settings.LCVinternetPath};
  for (int i = 0; i < 2; ++i) {
    core::AddListItem(Combo1[i], core::ResolveText(kOther));
    addresses_[i] << QString();
    Combo1[i]->setCurrentIndex(Combo1[i]->count() - 1);
    Combo1_Click(i);
    const int found = addresses_[i].indexOf(current[i]);
    if (found >= 0 && found < Combo1[i]->count() - 1) {
      Combo1[i]->setCurrentIndex(found);
      Combo1_Click(i);
    }
  }

  // The pages; the last two are empty when their map server is not configured.
  List1->clear();
  const QString items[kPageCount] = {
      core::ResolveText(kProxyItem),
      core::ResolveText(kUpdateItem),
      QStringLiteral("SRTM"),
      core::ResolveText(kLandCoverItem),
      QStringLiteral("OpenStreetMap"),
      QStringLiteral("NationalMap"),
      QStringLiteral("Toporama"),
      core::StartupState().VirtualEarthHost.isEmpty() ? QString() : QStringLiteral("Virtual Earth"),
      core::StartupState().GoogleMapHost.isEmpty() ? QString() : QStringLiteral("Google Map"),
  };
  for (const QString& item : items) core::AddListItem(List1, item);

  // The proxy: host and port, the port being the number after the last ":".
  // A stored proxy without such a port (also one with a scheme, such as
  // "http://host") shows whole as the host, so OK stores it back unchanged.
  const QString proxyText = settings.ProxyText;
  const int colon = proxyText.lastIndexOf(QLatin1Char(':'));
  const bool hasPort = colon >= 0 && IsPort(proxyText.mid(colon + 1));
  Text7->setText(hasPort ? proxyText.left(colon) : proxyText);
  // The port in the user's digits, as the other number boxes show theirs.
  Text8->setText(hasPort ? core::UserFormOfPlainNumber(proxyText.mid(colon + 1)) : QString());

  pendingAddress_ = {settings.SRTMinternetPath, settings.LCVinternetPath};
  core::SetTextSelectAll(pendingAddress_[0], Text3[0]);
  core::SetTextSelectAll(pendingAddress_[1], Text3[1]);
  core::SetTextSelectAll(settings.UserAgentText, Text2);

  Check3->setChecked(!proxyText.isEmpty());
  Check3_Click();
  Check8->setChecked((settings.ConnectionFlags & kPassiveFtp) != 0);
  Check1->setChecked((settings.ConnectionFlags & kDirectFtp) != 0);
  Check5->setChecked(settings.WWWsite1 != 0);
  Check6->setChecked(settings.WWWsite2 != 0);
  Check4->setChecked(settings.WWWstart != 0);
  QString site = UpdateSite();
  if (site.isEmpty()) {
    // The caption names the site also while checking there is off.
    const int16_t on = InternetSettings().WWWsite2;
    InternetSettings().WWWsite2 = -1;
    site = UpdateSite();
    InternetSettings().WWWsite2 = on;
  }
  Check6->setText(core::ResolveText(kCheckOnSite) + site);

  for (int page = kSrtmPage; page < kPageCount; ++page) {
    folders_[page] = PageFolder(page);
    modes_[page] = PageMode(page);
  }

  const int page = std::clamp<int>(InternetSettings().InternetOptionsPage, 0, List1->count() - 1);
  if (List1->currentRow() == page)
    List1_Click();
  else
    List1->setCurrentRow(page);
}

void frmPreferences::List1_Click() {
  const int page = CurrentPage();
  if (page < 0) return;
  InternetSettings().InternetOptionsPage = int16_t(page);
  QGroupBox* shown = page == kProxyPage ? Frame1[2] : page == kUpdatePage ? Frame1[1] : Frame1[0];
  if (shown == Frame1[0]) {
    Frame1[0]->setTitle(core::GetListItem(List1, page));
    const int mode = std::clamp<int>(modes_[page], 0, 2);
    Option1[mode]->setChecked(true);
    Text1->setText(folders_[page]);
    Frame3->setVisible(page == kSrtmPage || page == kLandCoverPage);
  }
  for (int i = 0; i < 2; ++i) {
    Combo1[i]->setVisible(page == i + kSrtmPage);
    Text3[i]->setVisible(page == i + kSrtmPage);
  }
  // A page frame is shown at its place only with a caption: an empty item
  // shows no page. A frame out of sight is hidden as well, so that Tab does
  // not take the focus into boxes the user cannot see.
  for (QGroupBox* frame : Frame1) {
    const bool show = frame == shown && !frame->title().isEmpty();
    frame->move(show ? PageLeft() : -20000, frame->y());
    frame->setVisible(show);
  }
}

void frmPreferences::Option1_Click(int index) {
  const int page = CurrentPage();
  if (page >= kSrtmPage && page < kPageCount) modes_[page] = int16_t(index);
}

void frmPreferences::Text1_Change() {
  const int page = CurrentPage();
  if (page >= kSrtmPage && page < kPageCount) folders_[page] = Text1->text();
}

void frmPreferences::Command1_Click() {
  const QString folder =
      core::PickFolder(this, core::ResolveText(kEnterFolder) + Frame1[0]->title(), 64, Text1->text());
  if (!folder.isEmpty()) Text1->setText(folder);
}

void frmPreferences::Combo1_Click(int index) {
  const int chosen = Combo1[index]->currentIndex();
  if (chosen < 0) return;
  if (chosen == Combo1[index]->count() - 1) {
    Text3[index]->setEnabled(true);
    return;
  }
  // The address of the entry chosen in this list (SRTM list 0, land-cover list 1).
  Text3[index]->setEnabled(false);
  Text3[index]->setText(addresses_[index].value(chosen));
}

void frmPreferences::Text3_Change(int index) { pendingAddress_[index] = Text3[index]->text().trimmed(); }

void frmPreferences::Check3_Click() {
  Text7->setEnabled(Check3->isChecked());
  Text8->setEnabled(Check3->isChecked());
}

void frmPreferences::Command3_Click() {
  InternetSettingsRecord& s = InternetSettings();
  // The proxy: none without a host; a port only when it is a number. An
  // address typed in Persian or Arabic digits is stored as the dotted
  // address (as typed, it was taken for a host name that never resolved).
  const QString host = platform::TypedHostAddress(Text7->text());
  const QString port = Text8->text().trimmed();
  if (!Check3->isChecked() || host.isEmpty())
    s.ProxyText.clear();
  else if (const QString typed = TypedPort(port); !typed.isEmpty())
    s.ProxyText = host + QLatin1Char(':') + typed;
  else
    s.ProxyText = host;
  s.UserAgentText = Text2->text().trimmed();
  CloseInternetSession();
  if (Check8->isChecked())
    s.ConnectionFlags = int16_t(s.ConnectionFlags | kPassiveFtp);
  else
    s.ConnectionFlags = int16_t(s.ConnectionFlags & 0x7E);
  if (Check1->isChecked())
    s.ConnectionFlags = int16_t(s.ConnectionFlags | kDirectFtp);
  else
    s.ConnectionFlags = int16_t(s.ConnectionFlags & 0x7D);
  for (int page = kSrtmPage; page < kPageCount; ++page) {
    PageMode(page) = modes_[page];
    PageFolder(page) = folders_[page];
  }
  s.SRTMinternetPath = pendingAddress_[0];
  s.LCVinternetPath = pendingAddress_[1];
  s.WWWsite1 = Check5->isChecked() ? -1 : 0;
  s.WWWsite2 = Check6->isChecked() ? -1 : 0;
  s.WWWstart = Check4->isChecked() ? -1 : 0;
  SaveInternetSettings();
  accept();
}

void frmPreferences::Command5_Click() { reject(); }

void ShowInternetOptions(QWidget* owner) {
  frmPreferences dialog(owner);
  dialog.exec();
}

}  // namespace terrain
