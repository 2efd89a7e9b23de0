// The accountant's monthly package of issued XML files, its register (one row per
// model and month, posted to the maker's web API) and the e-mail of one
// authorised note to its recipient.
#include "fiscal/libFiscal.h"
#include "fiscal/EmailDocumento.h"
#include "fiscal/PacoteContabilidade.h"

#include "database/QVDB.h"
#include "app/QVAPI.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/QVMail.h"
#include "app/libConfig.h"
#include "platform/core/Datas.h"
#include "platform/core/ErroLocalizado.h"
#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"
#include "nfe/danfe/ZIDeNFeDANFeRLClass.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Total that EnviarPacoteContabilidade passes to progresso with its positions 1 to 7. A progress
// step added there must raise it too. The numbered comments in that method run to 10, because not
// every stage reports a position.
const int PassosPacote = 7;
// The same for EnviarEmailDocumento, whose positions run from 1 to 6.
const int PassosEmail = 6;

// Reports a step to the handler hung on Base. Without Base or without a handler it does nothing,
// so the methods here also run where no window listens.
void progresso(int total, int posicao, const QString &texto)
{
    if (Base && Base->OnProgresso)
        Base->OnProgresso(total, posicao, texto);
}

// Plural label for file names and messages. Other models give a null text; EnviarXMLContabilidade
// turns them away before it asks for the label.
QString rotulo(int modelo)
{
    return modelo == 55 ? QStringLiteral("NFEs") : modelo == 65 ? QStringLiteral("NFCs") : QString();
}

QString sigla(int modelo)
{
    return modelo == 55 ? QStringLiteral("NFE") : modelo == 65 ? QStringLiteral("NFC") : QString();
}

// The year is compared as well as the month: March 2023 and March 2024 are different periods.
bool mesmoMes(const QDate &a, const QDate &b)
{
    return a.month() == b.month() && a.year() == b.year();
}

// The month of `data` as the range [its first day, the next month's first
// day), bound as :INICIO and :FIM, so that the date's index serves the query.
TParametros periodo(const QDate &data, int modelo)
{
    // The end is exclusive. For 15/01/2024 the range is 01/01/2024 up to, but not including,
    // 01/02/2024, so a note issued on the 31st at any hour is inside. In December the end moves to
    // 1 January of the next year.
    const QDate inicio = Datas::primeiroDiaMes(data);
    // The names must match the placeholders in the SQL of every query that takes this list, both
    // those on NF and those on RELATORIO_XML.
    return {{"INICIO", inicio}, {"FIM", inicio.addMonths(1)}, {"MODELO", modelo}};
}

// What the summary shows of one stored note, read tag by tag so that a document
// that breaks off still gives what came before the break.
struct ResumoNota {
    // A tag that is missing, or lies after a break in the document, leaves its text empty, and the
    // summary prints an empty cell.
    QString nNF, data, natOp, xNome, documento, xMun, UF;
    Currency vNF;
    // Tells a total that was read from one that was not: without it, a note with no readable vNF
    // would be listed as 0.
    bool temVNF = false;
};

// Walks the XML once, keeping in caminho the names of the elements now open. A tag is taken by its
// own name plus its parent's, and for the address also its grandparent's, since names such as
// xNome and CNPJ occur in several groups of a note.
ResumoNota leResumo(const QString &xml)
{
    ResumoNota n;
    QXmlStreamReader r(xml);
    QStringList caminho;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            // Only elements pushed further down get here. Those read with readElementText have
            // already lost their end tag, so pushes and pops stay paired.
            if (!caminho.isEmpty())
                caminho.removeLast();
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString nome = r.name().toString();
        const QString pai = caminho.isEmpty() ? QString() : caminho.last();
        // Needed for the address alone: enderDest counts only directly inside dest.
        const QString avo = caminho.size() > 1 ? caminho.at(caminho.size() - 2) : QString();
        QString *destino = nullptr;
        bool valor = false, data = false;
        if (pai == QLatin1String("ide") && nome == QLatin1String("nNF"))
            destino = &n.nNF;
        else if (pai == QLatin1String("ide") && nome == QLatin1String("dhEmi"))
            destino = &n.data, data = true;
        else if (pai == QLatin1String("ide") && nome == QLatin1String("natOp"))
            destino = &n.natOp;
        else if (pai == QLatin1String("dest") && nome == QLatin1String("xNome"))
            destino = &n.xNome;
        else if (pai == QLatin1String("dest") && (nome == QLatin1String("CNPJ") || nome == QLatin1String("CPF")))
            destino = &n.documento;
        else if (pai == QLatin1String("enderDest") && avo == QLatin1String("dest") && nome == QLatin1String("xMun"))
            destino = &n.xMun;
        else if (pai == QLatin1String("enderDest") && avo == QLatin1String("dest") && nome == QLatin1String("UF"))
            destino = &n.UF;
        else if (pai == QLatin1String("ICMSTot") && nome == QLatin1String("vNF"))
            valor = true;
        // A tag of no interest is pushed as a possible parent of later ones. A wanted tag must not
        // be pushed, because its end is consumed below and nothing would pop it.
        if (!destino && !valor) {
            caminho << nome;
            continue;
        }
        const QString texto = r.readElementText().trimmed(); // consumes the end tag
        // The text is checked before it is stored, so a value cut off in the middle never reaches
        // the summary. The break ends the whole reading, and the fields gathered so far are
        // returned.
        if (r.hasError())
            break;
        if (valor) {
            bool ok = false;
            const Currency v = Currency::parseC(texto, &ok);
            if (!ok)
                break; // a garbled total is not read as 0
            n.vNF = v;
            n.temVNF = true;
        } else if (data) {
            // The first ten characters hold the date: "2024-03-15T22:10:00-03:00" gives
            // 15/03/2024. The day is taken as written, with no time zone conversion that could
            // move a late note into the next day. An invalid date ends the reading.
            const QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
            if (!d.isValid())
                break;
            *destino = d.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            *destino = texto;
        }
    }
    return n;
}

using PacoteContabilidade::CampoCSV;

// Zips every file under `pasta` (subfolders included) into `arquivo`, each under
// its own name. Empty text on success, else the reason.
QString compacta(const QString &pasta, const QString &arquivo, const std::function<void(double)> &progressoZip)
{
    // With no archive handle to ask, the reason for a failed opening has to be built from this
    // code.
    int erro = 0;
    // ZIP_TRUNCATE drops the content of an existing archive of that name, so a new attempt or a
    // repeated month starts from nothing.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, erro);
        const QString motivo = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return motivo;
    }
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    QStringList arquivos;
    while (it.hasNext())
        arquivos << it.next();
    // QDirIterator promises no order; sorting makes the entries come out in the same order on each
    // run.
    arquivos.sort();
    for (const QString &a : arquivos) {
        // This only names the file. libzip reads it during zip_close, so the files in pasta must
        // stay in place until then.
        zip_source_t *fonte = zip_source_file(z, QFile::encodeName(a).constData(), 0, -1);
        // Entries carry no folder, so two files of the same name in different subfolders meet in
        // one entry. With ZIP_FL_OVERWRITE the later one in path order stays.
        if (!fonte || zip_file_add(z, QFileInfo(a).fileName().toUtf8().constData(), fonte,
                                   ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // The text belongs to z and is copied before the archive is discarded. A source that
            // zip_file_add did not accept still belongs to this code and must be freed here; an
            // accepted one belongs to the archive.
            const QString motivo = QString::fromUtf8(zip_strerror(z));
            if (fonte)
                zip_source_free(fonte);
            zip_discard(z);
            return motivo;
        }
    }
    // The callback is a plain C function and cannot capture, so the caller's hook travels as the
    // state pointer. It points at the parameter, which outlives zip_close. The 0.01 limits the
    // calls to steps of about one per cent.
    zip_register_progress_callback_with_state(
        z, 0.01,
        [](zip_t *, double feito, void *estado) {
            // An empty hook falls back to the program's own bar, on a scale of 100: 0.5 done is
            // shown as 50.
            const auto &gancho = *static_cast<const std::function<void(double)> *>(estado);
            if (gancho)
                gancho(feito);
            else
                progresso(100, int(feito * 100), QStringLiteral("Compactando Arquivos..."));
        },
        nullptr, const_cast<std::function<void(double)> *>(&progressoZip));
    // The compression and the writing happen here, so a full disk or an unreadable source shows up
    // at this point. A failed zip_close leaves the handle open, which is why it is discarded
    // afterwards.
    if (zip_close(z) < 0) {
        const QString motivo = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return motivo;
    }
    return {};
}

} // namespace

// The summary writes its cells without quotes, so a separator or a line break inside a text would
// shift the columns or split the row. "SILVA; FILHO" becomes "SILVA, FILHO", and a CR LF pair
// becomes two spaces.
QString PacoteContabilidade::CampoCSV(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Writes the rows as UTF-8, each one, the last included, ended by CR LF. A failure throws instead
// of returning, so no package goes on with a missing or partial summary.
void PacoteContabilidade::GravarCSV(const QStringList &linhas, const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroLocalizado(QStringLiteral("Não foi possível gravar o relatório ") + arquivo + QStringLiteral(": ")
                             + f.errorString());
    // QFile buffers its writes; the flush makes a late write error appear here, where it can still
    // be reported, and not unseen when the file closes.
    if (f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0 || !f.flush())
        throw ErroLocalizado(QStringLiteral("Não foi possível gravar o relatório ") + arquivo);
}

void TFiscal::AguardarPadrao(int ms)
{
    // Zero or a negative time returns at once, without even processing pending events.
    if (ms <= 0)
        return;
    // Without an application object there is no event loop to run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(ulong(ms));
        return;
    }
    // The window keeps painting while the package waits.
    QEventLoop laco;
    // The timer ends the nested loop below. While that loop runs, other events are handled too, so
    // a button or a timer of the program can act before this method returns.
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Lists every note of the month, including those without XML, which get no file in the package. It
// runs its own query because it needs the number and date columns that the export query does not
// select.
void TFiscal::GerarRelatorioCSV(int modelo, const QDate &data, const QString &arquivo)
{
    TMemDataset notas;
    // The rows are copied into memory and the query is closed before the walk, which therefore
    // depends on no open query.
    notas.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, NNF, DATA_EMISSAO, XML, CSTAT FROM NF WHERE DATA_EMISSAO >= :INICIO AND "
                                          "DATA_EMISSAO < :FIM AND MOD = :MODELO ORDER BY ID"),
                           periodo(data, modelo), QStringLiteral("Erro ao gerar relatório!\r")));
    dm().Query().fecha();
    QStringList linhas{QStringLiteral("Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status")};
    Currency total;
    for (notas.primeiro(); !notas.eof(); notas.proximo()) {
        const int cstat = notas.campo(QStringLiteral("CSTAT")).asInteger();
        const QString xml = notas.campo(QStringLiteral("XML")).asString();
        ResumoNota n;
        // Without a document, the number and the date come from the table's columns. temVNF is set
        // so that the total cell is filled from the default value of vNF and is not left blank.
        if (xml.trimmed().isEmpty()) {
            n.nNF = notas.campo(QStringLiteral("NNF")).asString().trimmed();
            const QDate emissao = notas.campo(QStringLiteral("DATA_EMISSAO")).asDate();
            n.data = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            n.natOp = cstat == 102 ? QStringLiteral("INUTILIZADA") : QStringLiteral("XML AUSENTE");
            n.documento = QStringLiteral("00000000000000");
            n.temVNF = true;
        } else {
            n = leResumo(xml);
            // For a cancelled note the status replaces the nature of the operation read from the
            // XML; the other cells keep the document's data.
            if (cstat == 101)
                n.natOp = QStringLiteral("CANCELADO");
        }
        progresso(notas.quantidade(), notas.posicao() + 1,
                  QStringLiteral("Número ") + sigla(modelo) + QStringLiteral(": ") + n.nNF);
        // Only authorised notes are added up. A cancelled one still shows its value in its row:
        // 100,00 authorised and 40,00 cancelled give a total of 100,00.
        if (cstat == 100 && n.temVNF)
            total += n.vNF;
        // Nine cells, in the order of the header; a new column has to be added in both places and
        // in the two closing rows. A total that could not be read stays blank.
        linhas << QStringList{CampoCSV(n.nNF),
                              n.data,
                              CampoCSV(n.natOp),
                              CampoCSV(n.xNome),
                              n.documento.isEmpty() ? QString() : TQVBase::FormataCNPJCPF(n.documento),
                              CampoCSV(n.xMun),
                              CampoCSV(n.UF),
                              n.temVNF ? TQVBase::FormataValor(n.vNF, 2, false) : QString(),
                              QString::number(cstat)}
                      .join(QLatin1Char(';'));
    }
    linhas << QStringLiteral(";;;;;;;;");
    // Six empty cells put the word Total in the seventh column, UF, and the sum in the eighth,
    // under "Total da NF".
    linhas << QStringLiteral(";;;;;;Total;") + TQVBase::FormataValor(total, 2, false);
    PacoteContabilidade::GravarCSV(linhas, arquivo);
}

// Describes the NF-e or NFC-e package and hands it to EnviarPacoteContabilidade, whose result it
// returns: the ID of the first note that needs correction, else 0. A refused model and a run
// stopped by a warning give 0 as well, so 0 does not prove that the e-mail went.
int TFiscal::EnviarXMLContabilidade(int modelo, const QDate &data)
{
    if (modelo != 55 && modelo != 65) {
        TQVBase::Aviso(QStringLiteral("Modelo de NF inválido!"));
        return 0;
    }
    const QString rot = rotulo(modelo);
    const QString mes = data.toString(QStringLiteral("yyyyMM"));
    TPacoteContabilidade p;
    p.Modelo = modelo;
    p.Data = data;
    p.SQL = QStringLiteral("SELECT ID, XML, CHAVE, CSTAT FROM NF WHERE DATA_EMISSAO >= :INICIO AND DATA_EMISSAO < :FIM "
                           "AND MOD = :MODELO ORDER BY ID");
    p.Parametros = periodo(data, modelo);
    p.ErroConsulta = QStringLiteral("Erro ao exportar XMLs!\r");
    p.PastaTemporaria = QStringLiteral("temp_xml_") + sigla(modelo);
    // For model 55 and March 2024 the archive is Xml_NFEs_202403.zip and the summary
    // Relatorio_NFE_202403.csv. The same model and month give the same name, so a new run replaces
    // the earlier archive.
    p.Arquivo = QStringLiteral("Xml_") + rot + QLatin1Char('_') + mes + QStringLiteral(".zip");
    p.Resumo = QStringLiteral("Relatorio_") + sigla(modelo) + QLatin1Char('_') + mes + QStringLiteral(".csv");
    p.Rotulo = rot;
    // Prefix for the file of a document without a key: ID 57 becomes NF57.xml.
    p.Sigla = QStringLiteral("NF");
    p.TextoExportando = QStringLiteral("Exportando XMLs dos ") + rot + QStringLiteral("...");
    p.AvisoCorrecao = QStringLiteral("Existem notas que necessitam de correção!");
    p.RotuloIdCorrecao = QStringLiteral("Nota ID: ");
    p.AvisoEnviados = QStringLiteral("XMLs ") + rot + QStringLiteral(" enviados com sucesso!");
    p.ArquivoSemXML = false; // a voided number has no document; the summary lists it
    p.TipoEmail = modelo == 55 ? tpXML_NFe : tpXML_NFC;
    p.CopiaEmissor = true;
    // The dataset offered is ignored, as GerarRelatorioCSV queries for itself. The hook runs
    // inside the call below, so the captured this is still valid.
    p.GerarResumo = [this, modelo, data](TMemDataset &, const QString &arquivo) {
        GerarRelatorioCSV(modelo, data, arquivo);
    };
    return EnviarPacoteContabilidade(p);
}

// Runs any package described by p: query, texts, file names and hooks come from there, the order
// of steps from here. A refused status stops it before any file is written, and the register is
// touched only when the month is empty or the e-mail has gone.
int TFiscal::EnviarPacoteContabilidade(const TPacoteContabilidade &p)
{
    TConfig &cfg = config();

    // 1. Places: a fresh, empty folder for this package only (removed when the
    // operation ends, whatever happens), so no other month's or stale file goes along.
    progresso(PassosPacote, 1, QStringLiteral("Definindo Locais..."));
    const QString base = cfg.pastaPrograma();
    // The archive lies outside the temporary folder, so it survives that folder's removal and is
    // there to be attached.
    const QString pastaArquivo = QDir(base).filePath(QStringLiteral("xmls_env_contab"));
    const QString arquivo = QDir(pastaArquivo).filePath(p.Arquivo);
    QTemporaryDir temporaria(QDir(base).filePath(p.PastaTemporaria + QStringLiteral("-XXXXXX")));
    if (!temporaria.isValid()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta temporária dos XMLs: ") + temporaria.errorString());
        return 0;
    }
    QDir().mkpath(pastaArquivo);
    Aguardar(3000);

    // 2. The documents of the month.
    progresso(PassosPacote, 2, p.TextoExportando);
    TMemDataset documentos;
    documentos.copiaDe(dm().Consulta(p.SQL, p.Parametros, p.ErroConsulta));
    dm().Query().fecha();
    if (documentos.vazio()) {
        if (!EnvioXMLAuto)
            TQVBase::Aviso(QStringLiteral("Não foram encontrados XMLs para envio!"));
        // A month without documents is registered too, with possui false. The row may be refused
        // when the month is not the previous one, hence the check that it exists before anything
        // is posted.
        RegistrarRelatorioXML(p.Modelo, false, p.Data);
        if (ContarRelatorioXML(p.Modelo, p.Data))
            EnviarRelatorioXML(p.Modelo);
        return 0;
    }

    // 3. Only final statuses go to the accountant.
    for (documentos.primeiro(); !documentos.eof(); documentos.proximo()) {
        const int cstat = documentos.campo(QStringLiteral("CSTAT")).asInteger();
        // 100 is authorised, 101 cancelled and 102 voided. The whole month is examined before the
        // first file is written, so a single pending document holds back the package, and its ID
        // goes to the caller.
        if (cstat != 100 && cstat != 101 && cstat != 102) {
            const int id = documentos.campo(QStringLiteral("ID")).asInteger();
            TQVBase::Aviso(p.RotuloIdCorrecao.isEmpty()
                               ? p.AvisoCorrecao
                               : p.AvisoCorrecao + QLatin1Char('\r') + p.RotuloIdCorrecao + QString::number(id));
            return id;
        }
    }

    // 4. One XML file per document, as stored.
    for (documentos.primeiro(); !documentos.eof(); documentos.proximo()) {
        const QString xml = documentos.campo(QStringLiteral("XML")).asString();
        // With ArquivoSemXML set, a document without XML still gets a file, an empty one.
        if (xml.isEmpty() && !p.ArquivoSemXML)
            continue;
        const QString chave = ZIDeDFeUtil::CaracteresChave(documentos.campo(QStringLiteral("CHAVE")).asString());
        // A cancelled document is marked in the name: with no key, prefix NF, ID 57 and status 101
        // the file is NF57_cancelada.xml.
        const int cstat = documentos.campo(QStringLiteral("CSTAT")).asInteger();
        // The key names the file: only digits and capitals, so nothing outside the folder.
        const QString nome = (chave.isEmpty() ? p.Sigla + documentos.campo(QStringLiteral("ID")).asString() : chave)
                             + (cstat == 101 ? QStringLiteral("_cancelada") : QString()) + QStringLiteral(".xml");
        const QString caminho = QDir(temporaria.path()).filePath(nome);
        // Two rows that lead to the same name give one file, and the first in the query's order is
        // kept.
        if (QFile::exists(caminho))
            continue;
        QFile f(caminho);
        // Throwing leaves the method before anything is compressed or sent; the destructor of
        // temporaria removes the files already written.
        if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.flush())
            throw ErroLocalizado(QStringLiteral("Não foi possível gravar o XML ") + caminho + QStringLiteral(": ")
                                 + f.errorString());
    }

    // 5. The summary.
    Aguardar(3000);
    progresso(PassosPacote, 3, QStringLiteral("Gerando Relatório..."));
    // The summary is written among the XML files, so it must come before the compression to go
    // inside the archive.
    if (p.GerarResumo)
        p.GerarResumo(documentos, QDir(temporaria.path()).filePath(p.Resumo));
    Aguardar(3000);
    progresso(PassosPacote, 4, QStringLiteral("Compactando Arquivos..."));

    // 6. The archive, in up to three attempts; without it nothing is sent or recorded.
    QString falha;
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        // Each attempt rebuilds the archive from the start, and falha keeps only the latest
        // reason.
        falha = compacta(temporaria.path(), arquivo, p.ProgressoZip);
        if (falha.isEmpty())
            break;
        // The text announces the attempt to come: after the first failure it says 2. After the
        // third there is no wait, and the reason is shown below.
        if (tentativa < 3) {
            progresso(PassosPacote, 4, QStringLiteral("Tentativa: ") + QString::number(tentativa + 1));
            Aguardar(3000);
        }
    }
    if (!falha.isEmpty()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível compactar os XMLs ") + p.Rotulo + QStringLiteral(" em ") + arquivo
                       + QStringLiteral(":\r") + falha);
        return 0;
    }

    // 7. The temporary folder goes.
    Aguardar(3000);
    progresso(PassosPacote, 5, QStringLiteral("Apagando Pasta temporária..."));
    // Only now can the files go, since compacta has read them all and the archive is closed.
    temporaria.remove();

    // 8-9. The e-mail.
    if (cfg.EmailContabilidade().trimmed().isEmpty()) {
        // The archive is already written and stays in xmls_env_contab. The month is not
        // registered, as nothing was sent.
        TQVBase::Aviso(QStringLiteral("Arquivo Não Enviado por falta de email da contabilidade..."));
        return 0;
    }
    Aguardar(3000);
    progresso(PassosPacote, 6, QStringLiteral("Enviando email..."));
    TQVMail mail;
    mail.setTipoEmail(p.TipoEmail);
    mail.setRazaoEmissor(cfg.RazaoEmissor() + QStringLiteral(" - ") + TQVBase::FormataCNPJCPF(cfg.CNPJEmissor()));
    mail.setEmailEmissor(cfg.EmailEmissor());
    mail.setAddDestinatarios(cfg.EmailContabilidade().trimmed());
    if (p.CopiaEmissor)
        mail.setAddDestinatarios(cfg.EmailEmissor());
    // The text after "|" is the attachment's file name: the archive keeps its own.
    mail.setAddAnexos(arquivo + QLatin1Char('|') + QFileInfo(arquivo).fileName());
    // A failed sending returns before the register, so no row claims a delivery that did not
    // happen.
    if (!mail.Enviar())
        return 0;

    // 10. Sent: recorded and reported.
    progresso(PassosPacote, 7, QStringLiteral("Email enviado com sucesso!!!"));
    if (!EnvioXMLAuto)
        TQVBase::Aviso(p.AvisoEnviados);
    RegistrarRelatorioXML(p.Modelo, true, p.Data);
    if (ContarRelatorioXML(p.Modelo, p.Data))
        EnviarRelatorioXML(p.Modelo);
    return 0;
}

// Despite its name it returns no number, only whether the model has a row in the month of data.
bool TFiscal::ContarRelatorioXML(int modelo, const QDate &data)
{
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM RELATORIO_XML WHERE PERIODO >= :INICIO AND PERIODO < :FIM "
                                          "AND MODELO = :MODELO"),
                           periodo(data, modelo), QStringLiteral("Erro ao verificar se possui relatório de XML!\r"));
    const bool existe = q.campo(QStringLiteral("T")).asInteger() > 0;
    q.fecha();
    return existe;
}

void TFiscal::RegistrarRelatorioXML(int modelo, bool possui, const QDate &data)
{
    // Keeps one row per model and month. An existing row is left as it is, and sending a
    // registered month again passes without the warning below.
    if (ContarRelatorioXML(modelo, data))
        return;
    // addMonths falls back to the last valid day, so the month is right even at a month's end:
    // 31/03/2024 gives 29/02/2024.
    const QDate anterior = Agora().date().addMonths(-1);
    // On any day of May 2024 only April 2024 can be registered. The package of an older month is
    // still e-mailed, but leaves no row.
    if (!mesmoMes(data, anterior)) {
        TQVBase::Aviso(QStringLiteral("Não é pertimitido registrar no relatório um período que não seja o mês anterior."));
        return;
    }
    // PERIODO keeps the day it was given, which is why the other methods look it up by range and
    // not by an exact date. ENVIADO starts as FALSE and changes in EnviarRelatorioXML.
    dm().Comando(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES (:PERIODO, "
                           "CURRENT_DATE, CURRENT_TIME, :MODELO, :POSSUI, FALSE)"),
            {{"PERIODO", data}, {"MODELO", modelo}, {"POSSUI", possui}},
            QStringLiteral("Erro ao inserir relatorio de envio de xml!\r"));
}

// Posts the register of the month before today's, whatever month the caller's package covered:
// only the model is passed in.
void TFiscal::EnviarRelatorioXML(int modelo)
{
    const QDate anterior = Agora().date().addMonths(-1);
    const QString erro = QStringLiteral("Erro ao verificar se o relatório ja foi enviado!\r");
    TFbQuery &enviado = dm().Consulta(QStringLiteral("SELECT COUNT(ID) T FROM RELATORIO_XML WHERE PERIODO >= :INICIO AND PERIODO < "
                                                ":FIM AND MODELO = :MODELO AND ENVIADO = TRUE"),
                                 periodo(anterior, modelo), erro);
    // One row already marked as sent is enough to stop, so a month that was accepted is not posted
    // again.
    const bool jaEnviado = enviado.campo(QStringLiteral("T")).asInteger() > 0;
    enviado.fecha();
    if (jaEnviado)
        return;
    TFbQuery &q = dm().Consulta(QStringLiteral("SELECT POSSUI FROM RELATORIO_XML WHERE PERIODO >= :INICIO AND PERIODO < :FIM AND "
                                          "MODELO = :MODELO"),
                           periodo(anterior, modelo), erro);
    const bool possui = !q.eof() && q.campo(QStringLiteral("POSSUI")).asBoolean();
    q.fecha();
    TQVAPI api;
    if (!api.RegistraRelatorioXML(modelo, config().CNPJEmissor(), possui))
        return; // stays unsent; posted again on a later call
    // Marked only after the API has accepted the post; the reverse order would lose a report whose
    // post failed.
    dm().Comando(QStringLiteral("UPDATE RELATORIO_XML SET ENVIADO = TRUE WHERE PERIODO >= :INICIO AND PERIODO < :FIM AND "
                           "MODELO = :MODELO"),
            periodo(anterior, modelo), erro);
}

void TFiscal::ListarRelatorioXML(TMemDataset &dados, const QDate &inicio, const QDate &fim)
{
    // BETWEEN includes both ends, unlike the ranges made by periodo, so a row whose PERIODO is
    // exactly fim is listed.
    dados.copiaDe(dm().Consulta(QStringLiteral("SELECT ID, DATA, HORA, MODELO, POSSUI, ENVIADO FROM RELATORIO_XML WHERE PERIODO "
                                          "BETWEEN :INICIO AND :FIM ORDER BY DATA DESC, HORA DESC"),
                           {{"INICIO", inicio}, {"FIM", fim}}, QStringLiteral("Erro ao listar relatório de XML!\r")));
    dm().Query().fecha();
}

// Once a month's row is gone, ContarRelatorioXML no longer finds it, and the month can be
// registered and posted again while it is still the previous one.
void TFiscal::ExcluirRelatorioXML(int id)
{
    dm().ExcluiRegistro(QStringLiteral("RELATORIO_XML"), id, QString());
}

// Supplies two hooks, one that writes the files and one that finds the address, and leaves the
// order and the sending to EnviarEmailDocumento. Both run before that call returns, so they may
// use this object's members.
void TFiscal::EnviarEmailDestinatario()
{
    TEmailDocumento e;
    e.PastaTemporaria = QStringLiteral("temp_NF");
    e.TextoExportando = QStringLiteral("Exportando NF selecionada...");
    e.TextoDestinatario = QStringLiteral("Pegando dados do Destinatário...");
    e.TipoEmail = tpNF;
    // An empty list means stop. The hook has already told the user why, so the caller adds no
    // message.
    e.Exportar = [this](const QString &pasta) -> QStringList {
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        if (!CarregarXML(buf)) {
            TQVBase::Aviso(QStringLiteral("XML ausente!"));
            return {};
        }
        dm().Query().fecha();
        TZIDeNFe nfe;
        if (!nfe.NotasFiscais().LoadFromStream(buf) || nfe.NotasFiscais().Count() == 0) {
            TQVBase::Aviso(QStringLiteral("XML ausente!"));
            return {};
        }
        TNFe &nota = nfe.NotasFiscais().Items(0)->NFe();
        // The Id carries the prefix "NFe" before the 44 characters of the key, so the cut starts
        // at position 3. The result also stays in the object's CHAVE after the e-mail.
        CHAVE = nota.infNFe.Id.mid(3, 44);
        const int modelo = nota.ide.mod;
        // The status is the one in the protocol stored inside the XML, not the CSTAT column of the
        // table.
        if (nota.protNFe.cStat != 100) {
            TQVBase::Aviso(QStringLiteral("Só é permitido o envio de notas autorizadas!"));
            return {};
        }
        // The PDF and the XML, named by the key's characters.
        const QString chave = ZIDeDFeUtil::CaracteresChave(CHAVE);
        // pasta arrives with its closing slash, so the name can be appended directly.
        const QString arqPdf = pasta + chave + QStringLiteral("-nfe.pdf");
        const QString arqXml = pasta + chave + QStringLiteral(".xml");
        QFile pdf(arqPdf);
        if (pdf.open(QIODevice::WriteOnly)) {
            // Model 65 has its own A4 layout; every other model is printed as a DANFE.
            if (modelo == 65) {
                TZIDeNFeDANFCeFortesA4 danfce;
                ConfigurarDANFCeA4(danfce);
                danfce.ImprimirDANFEPDF(&pdf, &nota);
            } else {
                TZIDeNFeDANFeRL danfe;
                ConfigurarDANFE(danfe);
                danfe.ImprimirDANFEPDF(&pdf, &nota);
            }
        }
        QFile xml(arqXml);
        if (xml.open(QIODevice::WriteOnly))
            xml.write(buf.data());
        // Both paths are returned even if a file could not be opened; the size check in
        // EnviarEmailDocumento finds that out. The QFile objects close as the hook ends, so their
        // buffered data is written before that check.
        return {arqPdf, arqXml};
    };
    e.Destinatario = [this](QString &email) {
        TFbQuery &q = dm().Consulta(QStringLiteral("SELECT EMAIL FROM CLIENTES WHERE ID = :ID"), {{"ID", ID_Cliente}},
                                    QStringLiteral("Erro ao carregar email do destinatário!\r"));
        email = q.eof() ? QString() : q.campo(QStringLiteral("EMAIL")).asString().trimmed();
        // The query is closed before the dialog opens, so it does not stay open while the user
        // types.
        q.fecha();
        if (!email.isEmpty())
            return true;
        TQVInput entrada;
        if (!entrada.PedeTexto(QStringLiteral("Email do Destinatário"), QStringLiteral("Digite o email do Destinatário"),
                               false, email))
            return false;
        // A blank answer is still true: the e-mail then goes to the company alone. Only false
        // stops the sending.
        email = email.trimmed();
        return true;
    };
    EnviarEmailDocumento(e);
}

// Carries one document from export to e-mail for whoever fills in e. Exportar must be set, as it
// is called without a test; Destinatario is optional. Each early return also destroys pasta, and
// the exported files with it.
void TFiscal::EnviarEmailDocumento(const TEmailDocumento &e)
{
    TConfig &cfg = config();
    // 1. A folder of this e-mail only, removed afterwards.
    progresso(PassosEmail, 1, QStringLiteral("Definindo Locais..."));
    QTemporaryDir pasta(QDir(cfg.pastaPrograma()).filePath(e.PastaTemporaria + QStringLiteral("-XXXXXX")));
    if (!pasta.isValid()) {
        TQVBase::Aviso(QStringLiteral("Não foi possível criar a pasta temporária: ") + pasta.errorString());
        return;
    }
    Aguardar(3000);

    // 2. The document's files.
    progresso(PassosEmail, 2, e.TextoExportando);
    const QStringList anexos = e.Exportar(QDir(pasta.path()).absolutePath() + QLatin1Char('/'));
    if (anexos.isEmpty())
        return;

    // 3. The other recipient.
    Aguardar(3000);
    progresso(PassosEmail, 3, e.TextoDestinatario);
    QString email;
    // Without the hook the address stays empty and only the company receives the document. A hook
    // that returns false ends the operation.
    if (e.Destinatario && !e.Destinatario(email))
        return;
    email = email.trimmed();

    // 4. Every file must be there.
    progresso(PassosEmail, 4, QStringLiteral("Verificando arquivos..."));
    Aguardar(3000);
    // QFileInfo gives size 0 for a missing file as well as for an empty one, so this one test
    // covers both.
    for (const QString &a : anexos)
        if (!QFileInfo(a).size()) {
            TQVBase::Aviso(QStringLiteral("Falha ao gerar os arquivos!"));
            return;
        }

    // 5. The company always, the other recipient when another address.
    progresso(PassosEmail, 5, QStringLiteral("Enviando Email..."));
    // Trimmed like the recipient's address, so that the comparison below is not misled by spaces.
    // It also ignores capitals, so one address written in two ways is not added twice.
    const QString empresa = cfg.EmailEmissor().trimmed();
    TQVMail mail;
    mail.setTipoEmail(e.TipoEmail);
    mail.setRazaoEmissor(cfg.RazaoEmissor());
    mail.setEmailEmissor(cfg.EmailEmissor());
    mail.setAddDestinatarios(empresa);
    if (!email.isEmpty() && email.compare(empresa, Qt::CaseInsensitive) != 0)
        mail.setAddDestinatarios(email);
    // The text after "|" is the attachment's file name.
    for (const QString &a : anexos)
        mail.setAddAnexos(a + QLatin1Char('|') + QFileInfo(a).fileName());
    // The attachments lie in pasta, which exists until this method returns, so their paths stay
    // valid throughout the sending.
    if (!mail.Enviar())
        return;
    progresso(PassosEmail, 6, QStringLiteral("Email enviado com sucesso!!!"));
    TQVBase::Aviso(QStringLiteral("Email enviado com sucesso!"));
}
