// Main window: maintenance commands, the pending fiscal documents and the
// monthly XML packages for the accountant.
#include "app/UnitPrincipal.h"

#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "database/QVBackup.h"
#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "platform/core/Caminhos.h"
#include "platform/core/Datas.h"
#include "platform/os/Processo.h"
#include "platform/sql/MemDataset.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QUrl>

namespace {

// The static lives inside the function, so it is built on the first call and the hooks can be
// installed at any point of start-up. A reference is returned so that setServicosFiscais can
// overwrite the one shared set.
TServicosFiscaisPrincipal &servicosFiscais()
{
    static TServicosFiscaisPrincipal s;
    return s;
}

// The statement must name its result column T. The query is closed here but nothing is committed,
// so a caller can run several counts and commit once at the end.
int contaPendentes(const QString &sql)
{
    DataModulo->AbreSQL(sql);
    const int n = DataModulo->Query().campo(QStringLiteral("T")).asInteger();
    DataModulo->Query().fecha();
    return n;
}

TPendentesFiscais contaPendentesBanco()
{
    TPendentesFiscais p;
    // Without a data module the struct goes back just as it was constructed and no query is tried.
    if (!DataModulo)
        return p;
    p.NFE55 = contaPendentes(Tabelas::SqlContaPendentes(55));
    p.NFC65 = contaPendentes(Tabelas::SqlContaPendentes(65));
    p.CTE57 = contaPendentes(Tabelas::SqlContaPendentes(57));
    p.CTEOS67 = contaPendentes(Tabelas::SqlContaPendentes(67));
    p.MDF58 = contaPendentes(Tabelas::SqlContaPendentes(58));
    // One commit covers the five counts above, because contaPendentes leaves that to its caller.
    DataModulo->Transacao().commit();
    return p;
}

// Tells whether a package is already recorded for the model in the month of referencia. Having no
// data module also gives false, which EnviaXMLContabilidade reads as not yet recorded.
bool contaRelatorioXMLBanco(int modelo, const QDateTime &referencia)
{
    if (!DataModulo)
        return false;
    // The period is half-open: a reference of 15 March gives INICIO 1 March and FIM 1 April, so a
    // row from late on 31 March still counts and one from 1 April does not.
    const QDate inicio = Datas::primeiroDiaMes(referencia.date());
    DataModulo->AbreSQL(QStringLiteral("SELECT COUNT(ID) T FROM RELATORIO_XML WHERE PERIODO >= :INICIO AND PERIODO < :FIM "
                                       "AND MODELO = :MODELO"),
                        {{QStringLiteral("INICIO"), Valor(inicio)},
                         {QStringLiteral("FIM"), Valor(inicio.addMonths(1))},
                         {QStringLiteral("MODELO"), Valor(modelo)}});
    const int n = DataModulo->Query().campo(QStringLiteral("T")).asInteger();
    DataModulo->Query().fecha();
    DataModulo->Transacao().commit();
    return n > 0;
}

} // namespace

// Replaces the whole set at once. A member left empty is allowed: the counts then come from the
// database, the sending is skipped and the certificate label stays blank.
void TFormPrincipal::setServicosFiscais(const TServicosFiscaisPrincipal &servicos)
{
    servicosFiscais() = servicos;
}

// Returns a copy, so a later setServicosFiscais does not change the set a caller is already
// working with.
TServicosFiscaisPrincipal TFormPrincipal::ServicosFiscais()
{
    return servicosFiscais();
}

// ---------------------------------------------------------------- pending documents

bool TFormPrincipal::VerificaPendentes()
{
    const TServicosFiscaisPrincipal s = servicosFiscais();
    // An installed hook takes the place of the database counts entirely; the two are never added
    // together.
    const TPendentesFiscais p = s.ContarPendentes ? s.ContarPendentes() : contaPendentesBanco();
    // Each row ties a label to its count and its two wordings, so a new document model needs a row
    // here as well as a field in the counts.
    const struct {
        QLabel *label;
        int quantidade;
        const char *singular, *plural;
    } linhas[] = {
        {LabelQTDNFE55Pendente, p.NFE55, "NFE Pendente", "NFEs Pendentes"},
        {LabelQTDNFC65Pendente, p.NFC65, "NFC Pendente", "NFCs Pendentes"},
        {LabelQTDCTE57Pendente, p.CTE57, "CTE Pendente", "CTEs Pendentes"},
        {LabelQTDCTEOS67Pendente, p.CTEOS67, "CTEOS Pendente", "CTEOSs Pendentes"},
        {LabelQTDMDF58Pendente, p.MDF58, "MDF Pendente", "MDFs Pendentes"},
    };
    bool algum = false;
    for (const auto &l : linhas) {
        l.label->setVisible(l.quantidade > 0);
        l.label->setText(TQVBase::Contagem(l.quantidade, QLatin1String(l.singular), QLatin1String(l.plural)));
        // The label is updated before this test, so finding one pending model does not stop the
        // later labels from being refreshed.
        algum = algum || l.quantidade > 0;
    }
    return algum;
}

// Gives the same time one month earlier, the month whose package is due: 31 March 2024 becomes 29
// February 2024, and a January date falls in December of the year before.
QDateTime TFormPrincipal::ReferenciaXML(const QDateTime &agora)
{
    // addMonths keeps the day when it exists and otherwise takes the month's last.
    return QDateTime(agora.date().addMonths(-1), agora.time());
}

void TFormPrincipal::EnviaXMLContabilidade()
{
    // The tests run left to right: Config must exist before it is asked anything, and the internet
    // check is reached only when the accountant's id does not already end the work.
    if (!Config || Config->ID_Contabilidade() == 5 || !Config->PossuiInternet())
        return;
    // Taken once, so all models are checked against the same month even if the screens stay open
    // past midnight on the last day.
    const QDateTime referencia = ReferenciaXML(QDateTime::currentDateTime());
    const TServicosFiscaisPrincipal s = servicosFiscais();
    // Used twice for a model: before opening its screen, to skip work already done, and
    // afterwards, to learn whether the screen really left a record.
    auto existe = [&](int modelo) {
        return s.ContarRelatorioXML ? s.ContarRelatorioXML(modelo, referencia)
                                    : contaRelatorioXMLBanco(modelo, referencia);
    };
    struct Modelo {
        int modelo;
        const char *formulario;
        bool radioModelo65;
        bool envia;
    };
    // Models 55 and 65 share TFormNF and differ only in the radio parameter. Models 57 and 67 open
    // their screens to prepare the package, but nothing is sent for them from here.
    const Modelo modelos[] = {
        {55, "TFormNF", false, true},
        {65, "TFormNF", true, true},
        {57, "TFormCTE", false, false},
        {67, "TFormCTEOS", false, false},
    };
    for (const Modelo &m : modelos) {
        if (existe(m.modelo))
            continue;
        QVariantMap parametros{{QStringLiteral("ApurarXML"), true}};
        if (m.radioModelo65)
            parametros.insert(QStringLiteral("RadioGroupModelo"), 1);
        // The empty status text leaves the status label alone. A screen that does not open costs
        // only its own model; the loop goes on with the next.
        if (!AbreModulo(QLatin1String(m.formulario), QString(), parametros))
            continue;
        // The record is looked up again because an opened screen does not prove that a package was
        // made. Sending also needs its hook to be installed.
        if (m.envia && s.EnviarRelatorioXML && existe(m.modelo))
            s.EnviarRelatorioXML(m.modelo);
    }
}

// ---------------------------------------------------------------- maintenance

void TFormPrincipal::MRecalcularIndicesClick()
{
    TMemDataset indices;
    DataModulo->AbreSQL(QStringLiteral("SELECT RDB$INDEX_NAME INDICE FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'"));
    // The names are copied to memory because the next AbreSQL reuses the same query object and
    // would replace this result.
    indices.copiaDe(DataModulo->Query());
    // The filter must stay equal to the one above, so that the bar's maximum matches the number of
    // names in the loop.
    DataModulo->AbreSQL(QStringLiteral("SELECT COUNT(*) T FROM RDB$INDICES WHERE RDB$INDEX_NAME LIKE 'IDX_%'"));
    const int total = DataModulo->Query().campo(QStringLiteral("T")).asInteger();
    DataModulo->Query().fecha();
    LabelStatus->setText(QStringLiteral("Reindexando Indices..."));
    ProgressBarStatus->setMaximum(total);
    ProgressBarStatus->setValue(0);
    // The loop holds the interface thread, so pending events are processed by hand to let the
    // label and the bar repaint.
    QCoreApplication::processEvents();
    int posicao = 0;
    for (int i = 0; i < indices.quantidade(); ++i) {
        indices.setPosicao(i);
        // Firebird can pad catalogue names with blanks; they are trimmed before the name is
        // checked and joined to the statement.
        const QString nome = indices.campo(QStringLiteral("INDICE")).asString().trimmed();
        // A catalogue name, checked as one before it becomes part of a statement.
        TDataModulo::ValidaNome(nome);
        // An index name cannot be passed as a parameter, hence the joined text. The statement
        // recomputes the index's selectivity, which the optimizer uses to choose plans; it does
        // not rebuild the index.
        DataModulo->ExecutaSQL(QStringLiteral("SET STATISTICS INDEX ") + nome);
        ++posicao;
        LabelStatus->setText(QStringLiteral("Reindexando Indice ") + nome);
        ProgressBarStatus->setValue(posicao);
        QCoreApplication::processEvents();
    }
    LabelStatus->setText(TextoStatus(QStringLiteral("Recalcular Índices")));
    ProgressBarStatus->setValue(0);
}

void TFormPrincipal::MRestaurarBackupClick()
{
    QString origem, destino;
    // The second dialog opens only after a source was chosen, and cancelling either one skips the
    // restore.
    if (TQVBase::AbreArquivo(QStringLiteral("Selecione um arquivo de Backup!"), QStringLiteral("Firebird|*.FBK *.fbk"),
                             origem)
        && TQVBase::SalvaArquivo(QStringLiteral("Selecione o nome e local do novo arquivo!"),
                                 QStringLiteral("Firebird|*.FDB *.fdb"), destino)) {
        // Config is dereferenced here, so it must exist. Mode, source and destination are all set
        // before Executa.
        TQVBackup restauracao(*Config, m_servicos);
        restauracao.setModo(mbRestaura);
        restauracao.setOrigemRestaura(origem);
        restauracao.setDestinoRestaura(destino);
        restauracao.Executa();
    }
    // This text is set after a cancelled choice too, since it names the last feature used and not
    // its result.
    LabelStatus->setText(TextoStatus(QStringLiteral("Restaurar Backup")));
}

void TFormPrincipal::MSuporteRemotoClick()
{
    const QString programa = QDir(Caminhos::CaminhoArmazenado(Config->LocalData())).filePath(QStringLiteral("rustdesk"));
    // A missing file and one without execute permission both fail this test and lead to the same
    // notice.
    if (QFileInfo(programa).isExecutable()) {
        os::PedidoProcesso p;
        p.programa = QFileInfo(programa).absoluteFilePath();
        p.esperar = false;
        p.capturar = false;
        os::executa(p);
    } else {
        TQVBase::Aviso(QStringLiteral("RustDesk não encontrado!"));
    }
    LabelStatus->setText(TextoStatus(QStringLiteral("Suporte Remoto")));
}

void TFormPrincipal::MAtualizacoesClick()
{
    // The maker's updater lies in the program folder; a missing one says nothing.
    const QFileInfo atualizador(QStringLiteral("QVinstal"));
    if (!atualizador.isExecutable())
        return;
    os::PedidoProcesso p;
    p.programa = atualizador.absoluteFilePath();
    p.esperar = false;
    p.capturar = false;
    os::executa(p);
}

void TFormPrincipal::MBackupLogClick()
{
    // Both flags are set before close(), because Qt delivers the close event inside that call and
    // code run while closing must already see them.
    Config->setGeraLogBackup(true);
    m_backupAoSair = true;
    close();
}

void TFormPrincipal::MSQLClick()
{
    // The console screen serves every connection mode: it runs on the program's
    // own connection, so no password goes to another program's command line.
    AbreModulo(QStringLiteral("TFormSQL"), QStringLiteral("SQL"));
}

void TFormPrincipal::MVerificaDBClick()
{
    // The tool needs the database file to itself: the start-up check, when it
    // still runs, is waited for (its outcome shown) first.
    EsperaVerificacao();
    // The program's own connection is dropped before the tool starts; only the connection text is
    // read from the object afterwards.
    DataModulo->Desconecta();
    os::PedidoProcesso p;
    p.programa = TQVBackup::ProgramaGfix;
    p.argumentos = {QStringLiteral("-v"), QStringLiteral("-full"), DataModulo->Conexao().textoConexao()};
    // Firebird's tools read ISC_USER and ISC_PASSWORD from the environment, which keeps the
    // password out of the argument list.
    p.ambiente.insert(QStringLiteral("ISC_USER"), Config->UsuarioBanco());
    QString senha;
    // A password that cannot be read is treated like an empty one, and the check goes on without
    // it.
    try {
        senha = Config->senhaBanco();
    } catch (const std::exception &) {
        senha.clear();
    }
    // With no password the variable is taken out of the request instead of being passed with an
    // empty value.
    if (senha.isEmpty())
        p.ambiente.remove(QStringLiteral("ISC_PASSWORD"));
    else
        p.ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha);
    p.saidaEmArquivo = QDir::current().absoluteFilePath(QStringLiteral("log_gfix.txt"));
    p.capturar = false;
    try {
        os::executa(p);
    } catch (const os::ErroProcesso &) {
        // A missing tool gives no message here, as any other failing command.
    }
    // The report goes to the desktop's default viewer for text files, and only if there is a file
    // to show.
    if (QFileInfo::exists(p.saidaEmArquivo))
        QDesktopServices::openUrl(QUrl::fromLocalFile(p.saidaEmArquivo));
}
