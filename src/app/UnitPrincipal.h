#pragma once

#include "app/QVPadrao.h"
#include "app/ServicosBanco.h"
#include "database/QVBackup.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QThread;
class QToolButton;

namespace os {
class InstanciaUnica;
}

// Fiscal documents whose status is not a final one, by model.
struct TPendentesFiscais {
    int NFE55 = 0;
    int NFC65 = 0;
    int CTE57 = 0;
    int CTEOS67 = 0;
    int MDF58 = 0;
};

// What the main window uses of the fiscal subsystems, which sit above the
// application core: they install these when they exist. Unset members fall back
// to what the main window can do itself.
struct TServicosFiscaisPrincipal {
    // The pending counts. Unset: counted straight from NF, CTE, CTEOS and MDF.
    std::function<TPendentesFiscais()> ContarPendentes;
    // Configures the NF-e component and reads the certificate: true with the
    // expiry moment when one is configured and readable. Unset: no certificate.
    std::function<bool(QDateTime &validade)> ValidadeCertificado;
    // Whether the month of `referencia` already has its RELATORIO_XML record for
    // the model. Unset: counted straight from RELATORIO_XML.
    std::function<bool(int modelo, const QDateTime &referencia)> ContarRelatorioXML;
    // Reports last month's record of the model to the maker (unattended mode).
    // Unset: nothing is sent.
    std::function<void(int modelo)> EnviarRelatorioXML;
};

// The main window: the program's start-up (creation), its menus, module buttons
// and access rules, the maintenance commands and the shutdown (close).
//
// Module screens of other subsystems are opened through TRegistroFormularios
// under their class names; an item or button whose screen is not registered
// stays disabled. What the window passes to an opener (the `parametros` keys):
//   TFormNF:        "RadioGroupModelo" (int, 1 = model 65; absent = model 55),
//                   "ApurarXML" (bool, the unattended monthly package);
//   TFormCTE, TFormCTEOS: "ApurarXML" (bool, as above);
//   TFormVendas:    "Busca" (bool, false: not the pick mode).
// What it reads back (the opener's return map):
//   TFormLogin:     "Logado" (bool);
//   TFormOrcamento: "Faturado" (bool).
class TFormPrincipal : public TQVPadrao
{
    Q_OBJECT

public:
    // Runs the whole start-up (FormCreate).
    explicit TFormPrincipal(QWidget *parent = nullptr);
    // Releases whatever global object the close did not (a restart, a window
    // freed without closing).
    ~TFormPrincipal() override;

    // Start-up asked the program to end (a database that could not be reached or
    // created): the entry routine then neither shows the window nor runs the loop.
    bool Encerrar() const { return m_encerrar; }
    // The start-up steps that ran, in order ("Base", "Config", ...).
    const QStringList &Passos() const { return m_passos; }
    // When each of those steps began, in ms from the window's construction.
    const QList<qint64> &TemposPassos() const { return m_temposPassos; }

    bool UsuarioLogado() const { return m_usuarioLogado; }
    // The database check of the start-up is running (after the window showed).
    bool VerificandoBanco() const { return m_threadVerificacao != nullptr; }
    // Waits for a running database check and handles its outcome.
    void EsperaVerificacao();
    // Stops a running database check and waits for it to let go of the
    // database; a stopped check shows nothing.
    void CancelaVerificacao();
    bool BackupAoSair() const { return m_backupAoSair; }

    // Handlers.
    void FormCreate();
    void FormShow();
    // The shutdown; false when it was cancelled.
    bool FormClose();
    // SIGTERM or SIGINT: the open screens are closed, then the window closes in
    // order without asking (backup when due, end commands, database closed) and
    // the event loop ends.
    void EncerraPorSinal();
    void Acesso();
    void AplicaPermissoes();
    void AtualizaInformacoes();
    void AtualizaVencimentoCertificado();
    bool VerificaPendentes();
    void EnviaXMLContabilidade();
    // Same day of the previous month, clamped to that month's last day.
    static QDateTime ReferenciaXML(const QDateTime &agora);

    void ActionLoginExecute();
    void MLogoutClick();
    void MReiniciarClick();
    void MADMLoginClick();
    void MADMLogoutClick();
    void MRecalcularIndicesClick();
    void MRestaurarBackupClick();
    void MSuporteRemotoClick();
    void MAtualizacoesClick();
    void MBackupLogClick();
    void MSQLClick();
    void MVerificaDBClick();
    void MOrcamentosClick();
    void btnCaixaMouseEnter(QObject *sender);
    void btnCaixaMouseLeave(QObject *sender);
    void TimerGifTimer();
    void ImageGifClick();
    void ImageGifMouseEnter();
    void ImageGifMouseLeave();

    // The common module pattern: opens the registered screen, then sets the
    // status line. False (nothing done) when the screen is not registered.
    bool AbreModulo(const QString &formulario, const QString &status, const QVariantMap &parametros = {},
                    QVariantMap *retorno = nullptr);
    static QString TextoStatus(const QString &modulo);

    // A menu item, action or other element by its name.
    QAction *Item(const QString &nome) const { return m_itens.value(nome); }
    QTimer &TimerAcesso() { return m_timerAcesso; }
    QTimer &TimerGif() { return m_timerGif; }
    int QuadroGif() const { return m_quadroGif; }
    // The animation frames 0..20 and the resting logo 21.
    const QList<QPixmap> &ImageListGif() const { return m_imagensGif; }

    static void setServicosFiscais(const TServicosFiscaisPrincipal &servicos);
    static TServicosFiscaisPrincipal ServicosFiscais();
    // The program's single-instance name, released before a restart.
    static void setInstanciaUnica(os::InstanciaUnica *instancia);
    // Where the restart goes (default: TQVBase::Reinicia); tests replace it.
    static void setReinicio(std::function<bool()> reinicio);

    // The entry routine's single-instance check: true when this process may go
    // on (it holds the name, or took it over after "Yes"); false after "No".
    static bool VerificaInstancia(os::InstanciaUnica &instancia);

protected:
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

public slots:
    void reject() override;

private:
    void montaTela();
    void montaMenus();
    void montaBotoes();
    QAction *novoItem(QMenu *menu, const QString &nome, const QString &texto);
    QAction *novaAcao(const QString &nome, const QString &texto);
    // Binds a menu item to an action: it mirrors the action's state and runs it.
    void ligaItem(QAction *item, QAction *acao);
    // A menu item that opens a module screen.
    QAction *itemModulo(QMenu *menu, const QString &nome, const QString &texto, const QString &formulario,
                        const QString &status, std::function<void()> depois = {});
    void defineEnabled(const QString &nome, bool ligado);
    bool registrado(const QString &nome) const;
    void executaComandos(const QString &lista);
    void liberaGlobais();
    void passo(const QString &nome)
    {
        m_passos << nome;
        m_temposPassos << m_relogio.elapsed();
    }
    void iniciaVerificacao();
    void configuraServicos();
    void atualizaConfigAPI();
    void montaImagensGif();

    bool m_usuarioLogado = false;
    bool m_backupAoSair = false;
    bool m_encerrar = false;
    bool m_mostrado = false;
    bool m_fechado = false;
    bool m_semPergunta = false;
    int m_quadroGif = 0;
    QStringList m_passos;
    QList<qint64> m_temposPassos;
    QElapsedTimer m_relogio;
    TServicosBanco m_servicos;

    QHash<QString, QAction *> m_itens;
    // The screen each module item or action opens (for the registration check).
    QHash<QString, QString> m_formularios;
    QMenuBar *MenuPrincipal = nullptr;
    QList<QToolButton *> m_botoes;
    QList<QLabel *> m_labelsF;
    QLabel *LabelStatus = nullptr;
    QProgressBar *ProgressBarStatus = nullptr;
    QLabel *LabelModoConexao = nullptr;
    QLabel *LabelVersaoSistema = nullptr;
    QLabel *LabelTerminal = nullptr;
    QLabel *LabelVencimentoCertificado = nullptr;
    QLabel *LabelVersaoFDB = nullptr;
    QLabel *PanelBackup = nullptr;
    QLabel *ImageGif = nullptr;
    QLabel *LabelQTDNFE55Pendente = nullptr;
    QLabel *LabelQTDNFC65Pendente = nullptr;
    QLabel *LabelQTDCTE57Pendente = nullptr;
    QLabel *LabelQTDCTEOS67Pendente = nullptr;
    QLabel *LabelQTDMDF58Pendente = nullptr;
    QList<QPixmap> m_imagensGif;
    QTimer m_timerGif;
    QTimer m_timerAcesso;
    // The database check: prepared at start-up, run on a thread of its own once
    // the window shows, while the window is in use.
    std::function<TQVBackup::ResultadoVerificacao()> m_verificacao;
    QThread *m_threadVerificacao = nullptr;
    std::shared_ptr<TQVBackup::ResultadoVerificacao> m_resultadoVerificacao;
    std::shared_ptr<std::atomic_bool> m_cancelaVerificacao = std::make_shared<std::atomic_bool>(false);
};

// The main window, created by the entry routine.
extern TFormPrincipal *FormPrincipal;
