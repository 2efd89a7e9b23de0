#pragma once

// What the CT-e (TCTE) and the CT-e OS (TCTEOS) take from the settings and the
// client rows alike: the identification fields every CT-e carries, the issuer and
// the responsible technician, a party read from its client row, the component and
// DACTE set-up, and the combo-box filling of their code tables.

#include "app/KitTela.h"
#include "cte/model/CTeClasses.h"
#include "platform/core/Currency.h"
#include "transport/DocumentoTransporte.h"

#include <QDate>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class TConfig;
class TDataModulo;
class TMemDataset;

namespace cte {
class TZIDeCTe;
class TZIDeCTeDACTeRL;
} // namespace cte

namespace CTeComum {

// The issuer's state in capitals, as the documents and the component name it.
QString UFEmissor(TConfig &cfg);

// A party's data as the documents carry it, read from its client row (an id of 0
// or of a missing row gives empty texts and indicator 0).
struct Parte {
    QString CNPJCPF, IE, xNome, xFant, fone, email, UF;
    // The client's IE indicator: 1 contributor, 2 exempt, 9 not a contributor.
    int indIEDest = 0;
    // In Brazil (1058, "BRASIL").
    cte::TEndereco endereco;
};
// The CNPJ, else the CPF; the first phone, else the second.
Parte LeParte(int idCliente);

// The taker's IE indicator of a code: 1 contributor, 2 exempt, 9 not a contributor;
// nothing for another code.
std::optional<TindIEDest> IndicadorIE(int codigo);

// What a row says of its document's identification.
struct Identificacao {
    int modelo = 0, serie = 0, numero = 0, cfop = 0;
    // 0 to 3; another code leaves the default.
    int tpCTe = 0;
    QString natOp;
    int cMunIni = 0, cMunFim = 0;
    QString xMunIni, UFIni, xMunFim, UFFim;
};

// Appends a new document (layout 4.00) to the configured component and fills the
// identification every CT-e of the program carries alike: the row's fields; from the
// settings the issuer's state (cUF, UFEnv) and municipality of sending, the
// environment, the moment `agora`, portrait printing, the program as the emitting
// process, road transport, and the emission form: in contingency the SVC-RS form the
// component sends by, with the moment and the justification of the entry into it.
// The moments are held at the offset the component's zone setting gives the issuer's
// state (the instant kept), so the model tells the date and clock the XML writes.
// The key's numeric code is the one row `id` of `tabela` was given by an earlier build
// of the same number, else one `sorteia` draws.
cte::TCTe &NovoDocumento(TConfig &cfg, TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id,
                         cte::TZIDeCTe &componente, const Identificacao &ident, const QDateTime &agora,
                         const std::function<int()> &sorteia);

// The issuer's group from the settings; a regime outside 1 to 4 is left unset and
// warned "CRT Inválido!", or, given `avisos` (a build inside a transaction), that
// text is added there for the caller to tell once the transaction has ended.
void PreencheEmitente(TConfig &cfg, cte::TEmit &emit, QStringList *avisos = nullptr);

// A row's save whose checks gave `recusa`: told with a warning (false), or the row
// written by `grava` (true).
bool Salva(const QString &recusa, const std::function<void()> &grava);

// The responsible technician's data as configured; the code and its id go only to
// the component's configuration, from which the writer computes hashCSRT.
void PreencheRespTec(TConfig &cfg, cte::TinfRespTec &resp);

// The program's settings into the component: environment, certificate, CA bundle,
// digests checked and the responsible technician as every fiscal component; the
// model, layout 4.00, SVC-RS in contingency; `visualizar`; files under
// NF_Local_Arquivos/<pasta> (events under NF_Local_Arquivos/Evento) and schemas
// under NF_Local_Schemas/CTe; the CT-e services table of the program folder.
void Configura(TConfig &cfg, cte::TZIDeCTe &componente, cte::TModeloCTe modelo, const QString &pasta,
               bool visualizar);

// The portrait DACTE with margins of 7 and the program's footer.
void ConfiguraDACTE(TConfig &cfg, cte::TZIDeCTeDACTeRL &dacte);

// The rows of `tabela` (CTE or CTEOS) issued in the month of `periodo`, with their
// taker's names and documents, newest first (of taker `idTomador` when 1 or more),
// copied into `dados` and positioned on row `id`, else on the first one. Returns the
// service value of the authorised ones. Failures raise "Erro ao carregar <table>s!\r"
// and "Erro ao somar <table>s autorizadas!\r" followed by the cause.
Currency ListaMes(TDataModulo &dm, DocumentoTransporte::TTabela tabela, TMemDataset &dados, const QDate &periodo,
                  int idTomador, int id);

// The issue moment of the oldest row of `tabela` not final (not authorised,
// cancelled or denied; a row never answered has no status and is pending); null when
// none is.
QDateTime PrimeiroPendente(TDataModulo &dm, DocumentoTransporte::TTabela tabela);

// A copy of row `origem` of `tabela` (CTE or CTEOS), taking the series `serie` gives
// and the number `reserva` takes from the counter, both written by the insert itself:
// no copy ever waits under a placeholder number that another copy would collide
// with. `insercao` is the "INSERT ... SELECT ... FROM <table> WHERE ID = :ID_CLONE
// RETURNING(ID)" with :SERIE, :NCT and :DHEMI (= `agora`); `filhos(novo)` copies what
// else belongs to the row. All in one transaction: on any failure nothing is left and
// the number goes back to the counter. Failures raise "Erro atualizar serie e numero
// na <table> clonada!\r" or "Erro ao clonar <table>!\r" followed by the cause.
struct Copia {
    int id = 0, serie = 0, numero = 0;
};
Copia ClonaLinha(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int origem, const std::function<int()> &serie,
                 const std::function<int()> &reserva, const QString &insercao, const QDateTime &agora,
                 const std::function<void(int novo)> &filhos = {});

// The key a row was given by an earlier build (empty when none): a rebuild keeps it.
QString ChaveGuardada(TDataModulo &dm, DocumentoTransporte::TTabela tabela, int id);

// ---- the month for the accountant and one document for its taker (CT-e, CT-e OS)
//
// `tabela` is CTE or CTEOS; the texts, names and models follow it: "CTE", 57,
// "temp_xml_CTE", "Xml_CTE_<yyyyMM>.zip", "Relatorio_CTE_<yyyyMM>.csv", "temp_CTE"
// (and likewise "CTEOS", 67). Progress goes to the program's progress callback.

// What the service object (TCTE, TCTEOS) hands in: its database and settings (the
// program's when null), the unattended mark, its pause and its clock.
struct Servico {
    TDataModulo *dm = nullptr;
    TConfig *config = nullptr;
    bool envioXMLAuto = false;
    std::function<void(int ms)> aguardar;
    std::function<QDateTime()> agora;
};

// The summary of the month of `data`: the header, one line per row in id order
// (number, issue date, nature or "CANCELADO", the taker's name, formatted CNPJ or
// CPF, municipality and state, vRec, status), ";;;;;;;;" and ";;;;;;Total;" + the
// sum of vRec of the authorised ones (followed by ";" for the CT-e OS). A row
// without XML reads "0;<first day>;XML Auxente;;00.000.000/0000-00;;;0,00;0"; a
// stored text the reader refuses reads "XML Inválido" with its status and stays out
// of the total. Progress "Número <table>: " + the number, its maximum the row count.
// Written as "Relatorio_<table>_<yyyyMM>.csv" into `pasta` (by default the program
// folder's "temp_xml_<table>"); returns the file's path.
QString ExportaMes(TDataModulo &dm, const QString &pastaPrograma, DocumentoTransporte::TTabela tabela,
                   const QDate &data, const QString &pasta);

// The accountant's package of the month of `data` (fiscal/PacoteContabilidade.h):
// the month's rows in id order, the summary above, the archive (its writer's
// position, 0 to 100, to `progressoZip`), the e-mail and the month recorded for
// model 57 or 67. Returns the id of the first row that needs correction, else 0.
int EnviaPacoteMes(const Servico &s, DocumentoTransporte::TTabela tabela, const QDate &data,
                   const std::function<void(int posicao)> &progressoZip);

// The archive writer's position to the progress callback: maximum 100 and
// "Compactando Arquivos...".
void ProgressoZip(int posicao);

// E-mails row `id`'s document (fiscal/EmailDocumento.h): `carregaXML` reads its
// stored XML (false: none, told "XML não encontrado!"); only an authorised one (the
// protocol's status 100) goes, else "Só é permitido o envio de <table>s
// autorizadas!"; `exporta` writes its DACTE and XML into the fresh folder it is
// given, read back as "<key>-cte.pdf" and "<key>.xml". The taker's address (its
// client row's EMAIL) is confirmed or changed by the operator; none asks nothing.
// `chave` gets the document's key.
void EnviaEmailTomador(const Servico &s, DocumentoTransporte::TTabela tabela, int id,
                       const std::function<bool(QIODevice &)> &carregaXML,
                       const std::function<void(const QString &pasta)> &exporta, QString &chave);

} // namespace CTeComum
