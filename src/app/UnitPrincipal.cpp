/*
 * Carries the program from start to end around one window. The constructor builds the screen and
 * runs the whole start-up, which creates the globals Base, Config and DataModulo in that order and
 * prepares a database check. The first show starts that check on its own thread, together with the
 * access timer. Closing or restarting first stops the check and lets go of the database; a close
 * then also makes the backup when due, runs the end commands and frees the globals in reverse
 * order. The flags m_encerrar, m_mostrado and m_fechado keep these phases from running twice or
 * out of turn.
 */
#include "app/UnitPrincipal.h"

#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/Splash.h"
#include "app/libConfig.h"
#include "database/QVBackup.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "platform/os/InstanciaUnica.h"
#include "platform/os/SinaisEncerramento.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

// Set by the constructor before the start-up runs, and cleared by the destructor of the same
// window.
TFormPrincipal *FormPrincipal = nullptr;

namespace {

// Not owned here. While it is null, a restart skips releasing the name and taking it back.
os::InstanciaUnica *g_instancia = nullptr;

// Holds the replaceable restart routine in a function-local static, built on first use. While it
// is empty, MReiniciarClick falls back to TQVBase::Reinicia.
std::function<bool()> &reinicio()
{
    static std::function<bool()> f;
    return f;
}

// Thrown by the start-up when the database object cannot serve the program.
class ErroBancoInicio : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

} // namespace

// ---------------------------------------------------------------- entry

bool TFormPrincipal::VerificaInstancia(os::InstanciaUnica &instancia)
{
    // A free name is taken at once and no question is asked; the operator is asked only when this
    // fails.
    if (instancia.trava())
        return true;
    if (!TQVBase::Confirma(QStringLiteral("Outro sistema já está aberto, deseja fechá-lo e iniciar uma nova instância?")))
        return false;
    // The holder is ended by its process id only; should that fail, this start
    // goes on as if no other copy had been found.
    instancia.encerraDonoETrava();
    return true;
}

void TFormPrincipal::setInstanciaUnica(os::InstanciaUnica *instancia)
{
    g_instancia = instancia;
}

void TFormPrincipal::setReinicio(std::function<bool()> f)
{
    reinicio() = std::move(f);
}

void TFormPrincipal::MReiniciarClick()
{
    // The new copy must find the name and the database free: this one lets go of
    // both, starts the program again and ends its own event loop.
    m_timerAcesso.stop();
    // The new copy needs the database file: a check still running is stopped.
    CancelaVerificacao();
    // Only disconnected, not deleted: if the new copy cannot be started, this window goes on
    // working with the same objects.
    if (DataModulo)
        DataModulo->Desconecta();
    if (g_instancia)
        g_instancia->libera();
    const bool iniciou = reinicio() ? reinicio()() : TQVBase::Reinicia();
    if (!iniciou) {
        // The restart failed, so the name given up above is claimed again before the message is
        // shown.
        if (g_instancia)
            g_instancia->trava();
        // FormShow is what first starts this timer, so before the window has been shown it stays
        // stopped.
        if (m_mostrado && Config)
            m_timerAcesso.start();
        TQVBase::Aviso(QStringLiteral("Não foi possível reiniciar o sistema!"));
        return;
    }
    // With this set, closeEvent accepts without calling FormClose, so a restart asks nothing,
    // makes no backup and runs no end commands. The destructor frees the globals that are left.
    m_fechado = true;
    hide();
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- window

TFormPrincipal::TFormPrincipal(QWidget *parent)
    : TQVPadrao(parent)
{
    // Started before anything else because passo() stamps each step with the time elapsed since
    // this point.
    m_relogio.start();
    FormPrincipal = this;
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Trovex"));
    resize(1024, 640);
    // Must precede FormCreate, which already uses PanelBackup, the buttons, LabelVersaoFDB and
    // ImageGif.
    montaTela();
    // At 50 ms a frame, the 21 frames make one turn in about 1.05 s. The timer only starts when
    // the mouse enters the logo.
    m_timerGif.setInterval(50);
    connect(&m_timerGif, &QTimer::timeout, this, [this] { Protegido([this] { TimerGifTimer(); }); });
    m_timerAcesso.setInterval(1000);
    connect(&m_timerAcesso, &QTimer::timeout, this, [this] { Protegido([this] { Acesso(); }); });
    // The start-up ends before the constructor returns, so Encerrar() already has its final value
    // for the caller.
    FormCreate();
}

TFormPrincipal::~TFormPrincipal()
{
    // A QThread must not be destroyed while it runs, so the check is told to stop and waited for.
    // EsperaVerificacao is not used here because it could open a message while the window is being
    // destroyed.
    if (m_threadVerificacao) {
        *m_cancelaVerificacao = true;
        m_threadVerificacao->wait();
        delete m_threadVerificacao;
        m_threadVerificacao = nullptr;
    }
    m_timerAcesso.stop();
    m_timerGif.stop();
    liberaGlobais();
    // A newer window may have put itself in the global since; its pointer is then left alone.
    if (FormPrincipal == this)
        FormPrincipal = nullptr;
}

// Frees in reverse order of creation: DataModulo was built on *Config, so it goes first. Each
// pointer is nulled after its delete, which lets both FormClose and the destructor call this; the
// second call finds nothing left to free.
void TFormPrincipal::liberaGlobais()
{
    if (DataModulo) {
        DataModulo->Desconecta();
        delete DataModulo;
        DataModulo = nullptr;
    }
    if (Config) {
        delete Config;
        Config = nullptr;
    }
    if (Base) {
        // The progress callback is dropped first, so the destruction of Base cannot call it.
        if (Base->OnProgressoBanco)
            Base->OnProgressoBanco = nullptr;
        delete Base;
        Base = nullptr;
    }
    TQVConfig::setContagemADM(nullptr);
}

void TFormPrincipal::atualizaConfigAPI()
{
    // The web API client takes the issuer and the folder from the settings; its
    // address and account are configured elsewhere.
    if (!Config)
        return;
    // Starts from the current defaults, so fields not set below, such as UrlSite, keep their
    // values when the whole structure is stored back.
    TConfigAPI api = TQVAPI::ConfigPadrao();
    api.LocalData = Config->LocalData();
    api.CNPJEmissor = Config->CNPJEmissor();
    api.VersaoSistema = TQVBase::VersaoSistema();
    TQVAPI::setConfigPadrao(api);
}

// Each function reads the global Config at the moment of the call instead of capturing a value.
// Settings loaded later by Carrega are therefore seen, and once Config is null the fallbacks
// apply: the fixed folders, false, or an empty text.
void TFormPrincipal::configuraServicos()
{
    m_servicos.FonteLocalData = [] { return Config ? Config->LocalData() : QStringLiteral(".\\data"); };
    m_servicos.FonteLocalBackup = [] { return Config ? Config->LocalBackup() : QStringLiteral(".\\bkp"); };
    m_servicos.FonteGeraLogBackup = [] { return Config && Config->GeraLogBackup(); };
    m_servicos.FonteBackupOnLine = [] { return Config && Config->BackupOnLine(); };
    m_servicos.FonteCNPJEmissor = [] { return Config ? Config->CNPJEmissor() : QString(); };
    m_servicos.GravaNomeArquivoBackup = [](const QString &nome) {
        if (Config)
            Config->setNomeArquivoBackup(nome);
    };
}

// An error in steps 5 to 16 is reported and ends the sequence, but the window is still enabled for
// use with whatever was created. A failure around DataModulo is the exception: it frees the
// globals and asks the program to end.
void TFormPrincipal::FormCreate()
{
    // 1-2
    passo(QStringLiteral("Desabilita"));
    // Keeps the operator out while the steps run. Both ways out of this method enable the window
    // again.
    setEnabled(false);
    m_usuarioLogado = false;
    m_backupAoSair = false;
    PanelBackup->hide();
    // 3: the buttons show their pictures only (the last one keeps its design).
    for (QToolButton *b : m_botoes)
        if (b->objectName() != QLatin1String("btnCTEOS"))
            b->setText(QString());
    // 4
    if (const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // Centres on the full screen area, whose left and top matter on a second monitor. On a
        // 1920x1080 screen at 0,0 a window of 1024x640 goes to x = 960 - 512 = 448 and y = 540 -
        // 320 = 220.
        const QRect r = tela->geometry();
        move(r.left() + int(r.width() * 0.5) - int(width() * 0.5), r.top() + int(r.height() * 0.5) - int(height() * 0.5));
    }

    // Becomes true only after the last step, and decides below whether AtualizaInformacoes may
    // run.
    bool completo = false;
    try {
        // 5-6
        passo(QStringLiteral("Base"));
        Base = new TQVBase(true);
        TQVPadrao::setTratadorErros([](const std::exception &e) { TQVBase::TrataExcecao(nullptr, e); });
        // Links the two objects both ways: TQVConfig arms or disarms through Base, and OnFimADM
        // switches ADM off in Config. Each side tests the other's pointer, since Config does not
        // exist yet here and either may be gone at shutdown.
        TQVConfig::setContagemADM([](bool ligar) {
            if (Base)
                Base->ArmaADM(ligar);
        });
        Base->OnFimADM = [] {
            if (Config)
                Config->setADM(false);
        };
        // 7
        passo(QStringLiteral("Config"));
        Config = new TConfig();
        TQVPadrao::setFonteTamanhoGrids([] { return Config ? Config->Font_Grids() : 0; });
        configuraServicos();
        // 8: the database check is prepared here and runs once the window shows
        // (FormShow), beside the operator's work: its cost grows with the
        // database and holds nothing back there.
        {
            // This object lives only to the end of the block, while the prepared task runs much
            // later, so the task must not depend on it.
            TQVBackup verificacao(*Config, m_servicos);
            // The flag is shared between the window and the task, so it stays valid for as long as
            // either of them holds it.
            m_cancelaVerificacao = std::make_shared<std::atomic_bool>(false);
            auto tarefa = verificacao.PreparaVerificacao(m_cancelaVerificacao);
            m_verificacao = [tarefa] {
                return tarefa();
            };
        }
        // 9-10: without a usable database object the program cannot go on.
        try {
            passo(QStringLiteral("DataModulo"));
            DataModulo = new TDataModulo(*Config);
            // Receives the address of a member, so DataModulo must be gone before this window's
            // members are. The destructor's call to liberaGlobais keeps to that.
            DataModulo->setServicos(&m_servicos);
            // The engine has just taken SIGTERM and SIGINT for itself.
            os::SinaisEncerramento::rearma();
            // The exception carries no text; its type alone tells the handler below to stay
            // silent.
            if (DataModulo->FalhouCriacao())
                throw ErroBancoInicio(std::string());
            passo(QStringLiteral("VersaoFirebird"));
            LabelVersaoFDB->setText(QStringLiteral("Versão Firebird: ") + DataModulo->VersaoFirebird());
        } catch (const std::exception &e) {
            // The database object already said why it could not create the file.
            if (!dynamic_cast<const ErroBancoInicio *>(&e))
                TQVBase::Aviso(QString::fromUtf8(e.what()));
            // Returning from here skips the tail of the method, which needs Config. The m_encerrar
            // flag also keeps showEvent from calling FormShow.
            liberaGlobais();
            m_encerrar = true;
            passo(QStringLiteral("Encerra"));
            setEnabled(true);
            return;
        }
        // 11-12
        passo(QStringLiteral("CriaTabelas"));
        TTabelas::CriaTabelas();
        passo(QStringLiteral("Carrega"));
        // Must come before atualizaConfigAPI, which copies the issuer and folder by value and
        // would not follow a later change.
        Config->Carrega();
        atualizaConfigAPI();
        // 13
        passo(QStringLiteral("Splash"));
        {
            // The scope owns the splash: it is gone (and off the screen) when the
            // start-up raises inside it as well.
            TFormSplash splash;
            FormSplash = &splash;
            splash.Executa();
        }
        // 14
        if (m_imagensGif.size() > 21)
            ImageGif->setPixmap(m_imagensGif.at(21));
        // 15
        passo(QStringLiteral("VerificaPendentes"));
        // The accounting package is sent only when no fiscal document is pending; otherwise the
        // operator just gets the warning.
        if (VerificaPendentes()) {
            TQVBase::Aviso(QStringLiteral("Existem documentos fiscais pendentes!\rSe não souber como proceder solicite o "
                                          "suporte o quanto antes!"));
        } else {
            passo(QStringLiteral("EnviaXMLContabilidade"));
            EnviaXMLContabilidade();
        }
        // 16
        passo(QStringLiteral("ComandosIni"));
        executaComandos(Config->ComandosIni());
        completo = true;
    } catch (const std::exception &e) {
        passo(QStringLiteral("Falha"));
        TQVPadrao::TrataErro(e);
    }
    // 17-19
    setEnabled(true);
    // Config is null when creating Base or Config itself failed. After any later error Acesso
    // still runs, so the access rules get applied.
    if (Config) {
        passo(QStringLiteral("Acesso"));
        Protegido([this] { Acesso(); });
    }
    if (completo) {
        passo(QStringLiteral("AtualizaInformacoes"));
        Protegido([this] { AtualizaInformacoes(); });
    }
}

// Runs the commands one per line, in order. Each has its own handler, so one that cannot start
// does not hold back the next.
void TFormPrincipal::executaComandos(const QString &lista)
{
    QString texto = lista;
    // The pair is replaced before the lone return, so it makes one break and not two: "a\r\nb\rc"
    // becomes the three lines a, b and c.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        const QString comando = linha.trimmed();
        if (TQVBase::TextoVazio(comando))
            continue;
        try {
            TQVBase::ExecutaComando(comando, true, true);
        } catch (const std::exception &) {
            // A command that cannot be started is ignored like one that fails.
        }
    }
}

void TFormPrincipal::showEvent(QShowEvent *ev)
{
    TQVPadrao::showEvent(ev);
    // Show events come again whenever the window is hidden and shown; m_mostrado limits FormShow
    // to the first one.
    if (!m_mostrado && !m_encerrar)
        FormShow();
}

void TFormPrincipal::FormShow()
{
    m_mostrado = true;
    // The start-up's work is undone as at any disconnection; the embedded
    // engine keeps the file open (the check and the next statement use it), so
    // closing the database and opening it again costs nothing here.
    if (DataModulo)
        DataModulo->DesconectaMantendoArquivo();
    m_timerAcesso.start();
    // Empty when the start-up failed before the check was prepared; there is then nothing to run.
    if (m_verificacao)
        iniciaVerificacao();
}

void TFormPrincipal::iniciaVerificacao()
{
    // The engine validates the database while it is in use: the window stays
    // usable, and the outcome is shown when the check ends.
    passo(QStringLiteral("VerificaIntegridade"));
    // Taken out of the member so the check runs once. A moved-from std::function has no guaranteed
    // state, hence the explicit null on the next line.
    auto tarefa = std::move(m_verificacao);
    m_verificacao = nullptr;
    // Written by the thread and read by the window only after wait() has returned, so it needs no
    // lock.
    m_resultadoVerificacao = std::make_shared<TQVBackup::ResultadoVerificacao>();
    auto resultado = m_resultadoVerificacao;
    m_threadVerificacao = QThread::create([tarefa, resultado] {
        // An exception must not leave the thread's function. It becomes a result that counts as a
        // reported problem, so the operator is told as well.
        try {
            *resultado = tarefa();
        } catch (const std::exception &e) {
            resultado->relatou = true;
            resultado->aviso =
                QStringLiteral("Não foi possível verificar o banco de dados:\r") + QString::fromUtf8(e.what());
        }
    });
    // With this window as context, the handler runs in the window's own thread. It may arrive
    // after CancelaVerificacao has already collected the result; EsperaVerificacao then finds no
    // thread and returns.
    connect(m_threadVerificacao, &QThread::finished, this, [this] { EsperaVerificacao(); });
    m_threadVerificacao->start();
}

void TFormPrincipal::EsperaVerificacao()
{
    if (!m_threadVerificacao)
        return;
    // Returns almost at once when the thread has finished; called directly, it blocks the window
    // until the check ends.
    m_threadVerificacao->wait();
    delete m_threadVerificacao;
    // Cleared before any message is shown, so another call made while the message is open returns
    // at the top.
    m_threadVerificacao = nullptr;
    const auto resultado = std::move(m_resultadoVerificacao);
    if (resultado->cancelada)
        return;
    // The two outputs are independent: a text goes to Config->aviso, and the message box appears
    // only when relatou is set. An exception in the thread causes both.
    if (!resultado->aviso.isEmpty() && Config)
        Config->aviso(resultado->aviso);
    if (resultado->relatou)
        TQVBase::Aviso(QStringLiteral("Seu banco aparenta estar corrompido, avise o suporte o mais rápido possível!"));
}

void TFormPrincipal::CancelaVerificacao()
{
    if (!m_threadVerificacao)
        return;
    *m_cancelaVerificacao = true;
    // The flag is only a request, so this still waits for the task to end. Callers can count on
    // the thread being gone afterwards.
    EsperaVerificacao();
}

void TFormPrincipal::EncerraPorSinal()
{
    // Makes FormClose skip its question, since nobody may be there to answer it.
    m_semPergunta = true;
    // The open screens first, the newest first: each goes back to its opener,
    // which finishes its own work before the window closes.
    for (int i = 0; i < 50; ++i) {
        // Asked again on each pass, because closing the top screen uncovers the one below. The
        // limit of 50 passes ends the loop even if screens keep opening.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        if (auto *d = qobject_cast<QDialog *>(modal))
            d->reject();
        else
            modal->close();
        // The same screen is still on top, so it refused to close and repeating would not help.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    // Left to a later turn of the event loop, so the methods that opened the closed screens can
    // return first.
    QTimer::singleShot(0, this, [this] {
        if (!m_fechado)
            close();
        // Ends the loop also when a restart had already marked the window as closed. If the close
        // was refused, the program goes on.
        if (m_fechado)
            QCoreApplication::exit(0);
    });
}

void TFormPrincipal::reject()
{
    // Esc and the dialog's own rejection end the program only through the close.
    close();
}

// A window already marked as closed is accepted at once, so a second close never repeats the
// question, the backup or the end commands.
void TFormPrincipal::closeEvent(QCloseEvent *ev)
{
    // Not the dialog's own close, which would reject (and so close) again.
    if (m_fechado || FormClose()) {
        ev->accept();
    } else {
        ev->ignore();
    }
}

// The shutdown sequence. Only the operator's "No" returns false, and it comes before anything is
// undone; after that point errors are reported but the window still closes.
bool TFormPrincipal::FormClose()
{
    // Without settings there is no backup to configure and there are no end commands to read.
    if (!Config) {
        m_fechado = true;
        return true;
    }
    // The question is skipped after a signal and also while GeraLogBackup is on.
    if (!m_semPergunta && !Config->GeraLogBackup()
        && !TQVBase::Confirma(QStringLiteral("Deseja sair do sistema?")))
        return false;
    // The backup needs the database file: a check still running is stopped
    // (it tells nothing then, and the next start checks again).
    CancelaVerificacao();
    // Stopped before DataModulo is deleted: the event processing below and any message box could
    // otherwise let Acesso run without it.
    m_timerAcesso.stop();
    m_timerGif.stop();
    try {
        if (DataModulo) {
            DataModulo->Desconecta();
            delete DataModulo;
            DataModulo = nullptr;
        }
        if (m_backupAoSair) {
            PanelBackup->setText(QStringLiteral("Realizando Backup..."));
            PanelBackup->show();
            PanelBackup->raise();
            // Lets the panel be painted before the backup takes over this thread.
            QCoreApplication::processEvents();
            try {
                TQVBackup backup(*Config, m_servicos);
                backup.setRazaoEmissor(Config->RazaoEmissor());
                backup.setCNPJEmissor(Config->CNPJEmissor());
                backup.setEmailEmissor(Config->EmailEmissor());
                backup.Executa();
            } catch (...) {
                // Hides the panel on failure too, then passes the error to the outer handler,
                // which reports it. The end commands are skipped in that case.
                PanelBackup->hide();
                throw;
            }
            PanelBackup->hide();
        }
        // Both lists are read from Config, so they must run before liberaGlobais.
        executaComandos(Config->ComandosFim());
        executaComandos(Config->ComandosFimTemp());
    } catch (const std::exception &e) {
        TQVPadrao::TrataErro(e);
    }
    liberaGlobais();
    m_fechado = true;
    return true;
}

// ---------------------------------------------------------------- logo

void TFormPrincipal::montaImagensGif()
{
    // A missing picture is replaced by a plain square, so the frames always have something to
    // draw.
    QPixmap logo(QStringLiteral(":/suporte/logo300x300.bmp"));
    if (logo.isNull()) {
        logo = QPixmap(300, 300);
        logo.fill(Qt::darkBlue);
    }
    logo = logo.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // 21 frames of a slow turn, then the resting logo.
    for (int i = 0; i <= 20; ++i) {
        QPixmap quadro(logo.size());
        // A new pixmap has undefined contents; the clear background also lets the window show
        // through the corners left by the turn.
        quadro.fill(Qt::transparent);
        QPainter p(&quadro);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the centre so the logo turns in place, then moves it back before
        // drawing.
        p.translate(quadro.width() / 2.0, quadro.height() / 2.0);
        // Steps of 360/21 degrees: frame 7 stands at 120 and frame 20 at about 342.9, so going
        // back to frame 0 continues the turn without a repeated picture.
        p.rotate(i * 360.0 / 21.0);
        p.translate(-quadro.width() / 2.0, -quadro.height() / 2.0);
        p.drawPixmap(0, 0, logo);
        p.end();
        m_imagensGif << quadro;
    }
    // Must be the last one added: the rest of the code finds the resting logo at index 21.
    m_imagensGif << logo;
}

void TFormPrincipal::TimerGifTimer()
{
    ImageGif->clear();
    if (m_quadroGif >= 0 && m_quadroGif < m_imagensGif.size())
        ImageGif->setPixmap(m_imagensGif.at(m_quadroGif));
    ++m_quadroGif;
    // Wraps after frame 20, which keeps the resting logo at 21 out of the animation.
    if (m_quadroGif > 20)
        m_quadroGif = 0;
}

void TFormPrincipal::ImageGifMouseEnter()
{
    // Each visit of the mouse starts the turn from the upright frame, first drawn when the timer
    // fires after 50 ms.
    m_quadroGif = 0;
    m_timerGif.start();
}

void TFormPrincipal::ImageGifMouseLeave()
{
    m_timerGif.stop();
    if (m_imagensGif.size() > 21)
        ImageGif->setPixmap(m_imagensGif.at(21));
}

void TFormPrincipal::ImageGifClick()
{
    const QString site = TQVAPI::ConfigPadrao().UrlSite.trimmed();
    // Without a configured address no browser opens, but the status line is still updated.
    if (!site.isEmpty())
        TQVBase::AbreURL(site);
    LabelStatus->setText(TextoStatus(QStringLiteral("Site Quorvane")));
}

// Turns mouse events on the logo and the module buttons into handler calls. It only watches: the
// event always goes on to the base class, so the widgets keep their normal behaviour.
bool TFormPrincipal::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == ImageGif) {
        if (ev->type() == QEvent::Enter)
            ImageGifMouseEnter();
        else if (ev->type() == QEvent::Leave)
            ImageGifMouseLeave();
        else if (ev->type() == QEvent::MouseButtonRelease)
            Protegido([this] { ImageGifClick(); });
    } else if (auto *b = qobject_cast<QToolButton *>(obj); b && m_botoes.contains(b)) {
        if (ev->type() == QEvent::Enter)
            btnCaixaMouseEnter(b);
        else if (ev->type() == QEvent::Leave)
            btnCaixaMouseLeave(b);
    }
    return TQVPadrao::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- layout

void TFormPrincipal::montaTela()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 0, 6, 4);
    montaMenus();
    raiz->setMenuBar(MenuPrincipal);
    // Fills m_botoes and m_labelsF, which the grid below pairs by index; both lists need the same
    // length.
    montaBotoes();

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(6);
    for (int i = 0; i < m_botoes.size(); ++i) {
        grade->addWidget(m_botoes.at(i), 0, i, Qt::AlignHCenter);
        grade->addWidget(m_labelsF.at(i), 1, i, Qt::AlignHCenter);
    }
    raiz->addLayout(grade);

    auto *meio = new QHBoxLayout;
    // The frames must exist before the label below takes number 21 as its first picture.
    montaImagensGif();
    ImageGif = new QLabel(this);
    ImageGif->setObjectName(QStringLiteral("ImageGif"));
    ImageGif->setCursor(Qt::PointingHandCursor);
    ImageGif->setAlignment(Qt::AlignCenter);
    ImageGif->setMinimumSize(180, 180);
    ImageGif->setPixmap(m_imagensGif.value(21));
    ImageGif->installEventFilter(this);
    meio->addStretch();
    meio->addWidget(ImageGif);
    meio->addStretch();

    auto *pendentes = new QVBoxLayout;
    // Builds a red counter that starts hidden; a hidden widget takes no room in the layout, so the
    // column looks empty until a count is shown.
    auto pendente = [this, pendentes](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        l->hide();
        pendentes->addWidget(l);
        return l;
    };
    LabelQTDNFE55Pendente = pendente("LabelQTDNFE55Pendente", QStringLiteral("0 NFEs Pendentes"));
    LabelQTDNFC65Pendente = pendente("LabelQTDNFC65Pendente", QStringLiteral("0 NFCs Pendentes"));
    LabelQTDCTE57Pendente = pendente("LabelQTDCTE57Pendente", QStringLiteral("0 CTEs Pendentes"));
    LabelQTDCTEOS67Pendente = pendente("LabelQTDCTEOS67Pendente", QStringLiteral("0 CTEOSs Pendentes"));
    LabelQTDMDF58Pendente = pendente("LabelQTDMDF58Pendente", QStringLiteral("0 MDFs Pendentes"));
    pendentes->addStretch();
    meio->addLayout(pendentes);
    // The stretch of 1 gives this row the spare height, while the buttons and the status rows keep
    // their own.
    raiz->addLayout(meio, 1);

    PanelBackup = new QLabel(QStringLiteral("Aguarde o final do backup..."), this);
    PanelBackup->setObjectName(QStringLiteral("PanelBackup"));
    PanelBackup->setAlignment(Qt::AlignCenter);
    PanelBackup->setStyleSheet(QStringLiteral("background: lime; font-size: 18pt; font-weight: bold;"));
    PanelBackup->setMinimumHeight(60);
    PanelBackup->hide();
    raiz->addWidget(PanelBackup);

    auto rotulo = [this](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    auto *info = new QHBoxLayout;
    LabelModoConexao = rotulo("LabelModoConexao", QStringLiteral("Modo de Conexão:"));
    LabelVersaoSistema = rotulo("LabelVersaoSistema", QStringLiteral("Versão Sistema:"));
    LabelVersaoFDB = rotulo("LabelVersaoFDB", QStringLiteral("Versão Firebird:"));
    LabelTerminal = rotulo("LabelTerminal", QStringLiteral("Terminal:"));
    LabelVencimentoCertificado = rotulo("LabelVencimentoCertificado", QStringLiteral("Dias para vencer o certicado: 0"));
    for (QLabel *l : {LabelModoConexao, LabelVersaoSistema, LabelVersaoFDB, LabelTerminal})
        info->addWidget(l);
    info->addStretch();
    info->addWidget(LabelVencimentoCertificado);
    raiz->addLayout(info);

    LabelStatus = rotulo("LabelStatus", QStringLiteral("Status:"));
    raiz->addWidget(LabelStatus);
    ProgressBarStatus = new QProgressBar(this);
    ProgressBarStatus->setObjectName(QStringLiteral("ProgressBarStatus"));
    ProgressBarStatus->setMaximumHeight(14);
    ProgressBarStatus->setTextVisible(false);
    ProgressBarStatus->setValue(0);
    raiz->addWidget(ProgressBarStatus);
}
