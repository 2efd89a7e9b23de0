// The XML import: reading one NF-e or NFC-e file and writing it as a purchase
// entry, an own note issued elsewhere or a clone.
#include "fiscal/libImportNF.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "fiscal/FiscalDocumentos.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "masterdata/libFornecedores.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/LeituraLimitada.h"
#include "platform/core/ValidadorDocumento.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

using CodigosImportacao::Codigo;

// Keeps ASCII digits only, in their order: "12.345/AB" gives "12345", and text without digits
// gives an empty string. The explicit '0' to '9' range leaves out the digits of other scripts,
// which QChar::isDigit would accept.
QString digitos(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

// A producer note's "AAMM" as the first day of that month; null when garbled.
QDate dataAAMM(const QString &aamm)
{
    // Outer blanks are tolerated, inner ones are not. Comparing the text with its own digits
    // refuses four-character input such as "24-3" before toInt could turn part of it into 0.
    const QString t = aamm.trimmed();
    if (t.size() != 4 || digitos(t) != t)
        return {};
    // The century is fixed at 2000, so "2403" becomes 1 March 2024. A month out of range, as in
    // "2413", makes QDate build an invalid date, so callers need a single isValid() test for both
    // kinds of bad input.
    return QDate(2000 + t.left(2).toInt(), t.mid(2, 2).toInt(), 1);
}

// Takes the address out of the parsed note field by field. The copy has to stand on its own,
// because the parsed note is gone by the time the delivery and pickup rows are written.
TImportNF::Local copiaLocal(const TLocal &l)
{
    TImportNF::Local c;
    c.CNPJCPF = l.CNPJCPF; c.IE = l.IE; c.xNome = l.xNome; c.xLgr = l.xLgr; c.nro = l.nro; c.xCpl = l.xCpl;
    c.xBairro = l.xBairro; c.cMun = l.cMun; c.xMun = l.xMun; c.UF = l.UF; c.CEP = l.CEP; c.fone = l.fone;
    return c;
}

// Why `bytes` is not one whole XML document, in the operator's words; empty
// when it is one. Only the structure is looked at here: a DOCTYPE is left to
// the document reader, which refuses it with its own message.
QString defeitoXml(const QByteArray &bytes)
{
    // Tested first so that a file with nothing but blanks gets its own message. The stream reader
    // would report it as a premature end of document instead.
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("o arquivo está vazio");
    QXmlStreamReader r(bytes);
    // Stack of the elements opened and not yet closed, the innermost last. It exists only for the
    // messages: the reader itself decides whether the tags match.
    QStringList abertos;
    while (!r.atEnd()) {
        r.readNext();
        // Returning empty here means "no structural fault found so far", not that the document is
        // accepted.
        if (r.tokenType() == QXmlStreamReader::DTD)
            return {};
        // An element is pushed only once its start tag was read whole. For a file cut as
        // <nfeProc><NFe><infN the stack holds nfeProc and NFe, so the message names NFe as the
        // element left open.
        if (r.isStartElement())
            abertos << r.qualifiedName().toString();
        else if (r.isEndElement() && !abertos.isEmpty())
            abertos.removeLast();
    }
    // atEnd() is also true after an error, so leaving the loop says nothing about success. Only
    // hasError() tells a complete document from a broken one.
    if (!r.hasError())
        return {};
    // A premature end means the text stopped while more was expected, as in a truncated copy. It
    // is split from other syntax errors because the operator can solve it by getting the file
    // again. An empty stack here means that no start tag was completed.
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return abertos.isEmpty()
                   ? QStringLiteral("o arquivo está incompleto: não tem nenhum elemento XML")
                   : QStringLiteral("o arquivo está incompleto: termina na linha %1 sem fechar o elemento <%2> "
                                    "(provavelmente foi cortado ao ser copiado ou baixado)")
                         .arg(r.lineNumber())
                         .arg(abertos.last());
    return QStringLiteral("o arquivo não é um XML válido: erro de estrutura na linha %1, coluna %2%3")
        .arg(r.lineNumber())
        .arg(r.columnNumber())
        .arg(abertos.isEmpty() ? QString() : QStringLiteral(", dentro do elemento <%1>").arg(abertos.last()));
}

// Why the Id of an infNFe does not carry a valid access key; empty when it does.
QString defeitoChave(const QString &id)
{
    // The tests run from the coarsest to the finest, and each relies on the one before it: the
    // prefix first, then the 44 positions, then the check digit, then the content of the key. The
    // first failure is the one reported.
    if (!id.startsWith(QLatin1String("NFe")))
        return QStringLiteral("o identificador \"%1\" não começa por \"NFe\" seguido da chave de acesso").arg(id);
    const QString chave = id.mid(3);
    // This has to come before the check digit test, which takes the first 43 characters and then
    // reads index 43. The format test guarantees that this position exists.
    if (!ZIDeDFeUtil::FormatoChaveAcesso(chave))
        return QStringLiteral("a chave de acesso \"%1\" não tem 44 posições (só algarismos, com letras apenas no "
                              "CNPJ do emitente)")
            .arg(chave);
    // The digit is computed over positions 0 to 42 and compared with position 43. digitValue()
    // returns -1 for a character that is not a digit, so a letter in the last place cannot match a
    // computed digit.
    int digito = 0;
    if (!ZIDeDFeUtil::CalcularDigitoChave(digito, chave.left(43)) || digito != chave.at(43).digitValue())
        return QStringLiteral("o dígito verificador da chave de acesso \"%1\" não confere (deveria ser %2)")
            .arg(chave)
            .arg(digito);
    // Catches what is left once format and digit are right, so its message can point at the state,
    // the date or the issuer's document inside the key.
    if (!ZIDeDFeUtil::ValidarChaveAcesso(chave))
        return QStringLiteral("a chave de acesso \"%1\" não é válida (UF, ano e mês ou CNPJ/CPF do emitente)")
            .arg(chave);
    return {};
}

// Runs `grava`; the engine's refusal by unique key `restricao` (another
// terminal wrote the same row meanwhile) comes back as `mensagem`.
template <typename Grava>
auto unico(const char *restricao, const QString &mensagem, Grava grava)
{
    // Only the message changes: the engine's error code is passed on in the new exception, and an
    // error that does not name the constraint is rethrown untouched. The plain auto return type
    // would drop a reference and copy the object, which is why callers return a pointer from the
    // lambda and dereference it outside.
    try {
        return grava();
    } catch (const ErroBanco &e) {
        if (e.mensagem().contains(QLatin1String(restricao)))
            throw ErroBanco(mensagem, e.codigo());
        throw;
    }
}

} // namespace

// Both pointers are kept as given and resolved at each use, through dm() and config(). The same
// pair is handed on to each TFiscal created here, so that it works with the same database and
// settings as the import.
TImportNF::TImportNF(TDataModulo *dm, TConfig *config) : m_dm(dm), m_config(config) {}

TDataModulo &TImportNF::dm() const { return BancoAtual(m_dm); }

TConfig &TImportNF::config() const
{
    // The configuration given to the constructor wins over the global one. The choice is made at
    // each call, so a global Config loaded after this object was built is still found. With
    // neither present the import stops with an exception instead of following a null pointer.
    TConfig *c = m_config ? m_config : Config;
    if (!c)
        throw ErroBanco(QStringLiteral("Configurações não carregadas!"));
    return *c;
}

// Compares a party of the note with the company set up in this system. ImportarXML passes the
// issuer for tiSaida and the recipient for tiEntrada; a clone is not compared. A mismatch does not
// refuse the file, it only makes the operator confirm.
bool TImportNF::cnpjConfere(const QString &cnpj) const
{
    // Letters count: two alphanumeric CNPJs may share their digits.
    return ValidadorDocumento::caracteresDocumento(cnpj)
           == ValidadorDocumento::caracteresDocumento(config().CNPJEmissor());
}

// Runs one import from start to end: checks the bytes, parses them, copies the note into this
// object, then writes through importaEntrada or importaNF. File faults are thrown, while refusals
// and a "no" from the operator show at most a notice and return. In both cases Importado stays
// false, so callers must read that flag and not take a normal return for success.
void TImportNF::ImportarXML()
{
    // The object can serve several files in a row, so the results of the previous one are cleared
    // before the first possible return. Fields not listed here keep their old values until the new
    // note overwrites them.
    ID_NF = 0;
    ID_FORNECEDOR = 0;
    ID_DESTINATARIO = 0;
    ReferenciasIgnoradas.clear();
    Importado = false;
    if (TipoImportacao == tiNenhum) {
        TQVBase::Aviso(QStringLiteral("Escolha um tipo de importação!"));
        return;
    }
    {
        // The stored XML is the file as it is, byte for byte (the reader's size cap holds here too).
        QFile f(Arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw EZIDeNFeException(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(Arquivo));
        // One byte more than the cap is requested so that the size test can tell the cases apart.
        // A file of exactly TamanhoMaximoXml bytes comes back whole and passes; a longer one comes
        // back with one byte too many and is refused without being read to its end.
        m_xml = LeituraLimitada::LerAte(f, TamanhoMaximoXml + 1);
        if (m_xml.size() > TamanhoMaximoXml)
            throw EZIDeNFeException(QStringLiteral("Arquivo XML grande demais: \"%1\"").arg(Arquivo));
        // A cut or garbled file is named with its fault, not taken for a file without notes.
        const QString defeito = defeitoXml(m_xml);
        if (!defeito.isEmpty())
            throw EZIDeNFeException(
                QStringLiteral("Arquivo \"%1\" não importado: %2.").arg(QFileInfo(Arquivo).fileName(), defeito));

        // componente owns the parsed note and lives only to the end of this block. The nfe, emit,
        // ide and dest references below point into it, so whatever the writing step needs has to
        // be copied into members before the block closes.
        TZIDeNFe componente;
        componente.NotasFiscais().LoadFromFile(Arquivo, false);
        if (componente.NotasFiscais().Count() == 0)
            throw EZIDeNFeException(QStringLiteral("Nenhuma NF-e encontrada no arquivo \"%1\"").arg(Arquivo));
        // Only the first note of the file is taken. The count test above guarantees that item 0
        // exists.
        const TNFe &nfe = componente.NotasFiscais().Items(0)->NFe();

        // The key is what tells a note from every other: a document without a
        // valid one would be stored under a key no other import finds again.
        const QString defeitoId = defeitoChave(nfe.infNFe.Id);
        if (!defeitoId.isEmpty()) {
            TQVBase::Aviso(QStringLiteral("Arquivo \"%1\" não importado: %2.")
                               .arg(QFileInfo(Arquivo).fileName(), defeitoId));
            return;
        }

        // Issuer.
        const TEmit &e = nfe.emit;
        // Enumerated fields go through Codigo, together with their XML path, instead of being
        // stored as the bare number of the enum. A new enumerated field should follow the same
        // route, so that the database keeps one coding.
        CRT = Codigo(QStringLiteral("emit/CRT"), int(e.CRT));
        CNPJ_EMISSOR = e.CNPJCPF;
        IE_EMISSOR = e.IE;
        CODMUNIC_EMISSOR = e.enderEmit.cMun;
        RAZAO_EMISSOR = e.xNome;
        CEP_EMISSOR = e.enderEmit.CEP;
        UF_EMISSOR = e.enderEmit.UF;
        MUNICIPIO_EMISSOR = e.enderEmit.xMun;
        LOGRADOURO_EMISSOR = e.enderEmit.xLgr;
        NRO_EMISSOR = e.enderEmit.nro;
        BAIRRO_EMISSOR = e.enderEmit.xBairro;
        COMPLEMENTO_EMISSOR = e.enderEmit.xCpl;
        FONE_EMISSOR = e.enderEmit.fone;

        // Answering "no" leaves before any database access, with Importado still false. The test
        // order matters: the question appears only for an own note whose issuer differs from the
        // configured company.
        if (TipoImportacao == tiSaida && !cnpjConfere(CNPJ_EMISSOR)
            && !TQVBase::Confirma(QStringLiteral("O CNPJ do Emissor é diferente do CNPJ cadastrado no sistema!\r"
                                                 "Deseja continuar?")))
            return;

        const TIde &ide = nfe.ide;
        // defeitoChave has already confirmed the "NFe" prefix and the 44 positions, so dropping
        // three characters from the 47 of the Id leaves exactly the key.
        CHAVE = nfe.infNFe.Id.mid(3);
        NATOP = ide.natOp;
        Modelo = ide.mod;
        SERIE = QString::number(ide.serie);
        NNF = QString::number(ide.nNF);
        // Date and time members receive the same full timestamp. It is split only when written,
        // where the date columns take date() and the time columns take time().
        DATA_EMISSAO = ide.dhEmi;
        HORA_EMISSAO = ide.dhEmi;
        DATA_SAI_ENT = ide.dhSaiEnt;
        HORA_SAI_ENT = ide.dhSaiEnt;
        MODFRETE = Codigo(QStringLiteral("transp/modFrete"), int(nfe.transp.modFrete));

        {
            TFiscal f(m_dm, m_config);
            // This lookup runs for the three import types, purchase entries and clones included.
            // When it finds a note, ID_NF keeps that note's id while Importado stays false, so a
            // positive ID_NF alone does not mean that this call stored anything.
            ID_NF = f.IDNFPorChave(CHAVE);
        }
        if (ID_NF > 0) {
            TQVBase::Aviso(QStringLiteral("Chave ") + CHAVE + QStringLiteral(" já importada!"));
            return;
        }

        TPNF = Codigo(QStringLiteral("ide/tpNF"), int(ide.tpNF));
        IDDEST = Codigo(QStringLiteral("ide/idDest"), int(ide.idDest));
        FINNFE = Codigo(QStringLiteral("ide/finNFe"), int(ide.finNFe));
        INDFINAL = Codigo(QStringLiteral("ide/indFinal"), int(ide.indFinal));
        INDPRESS = Codigo(QStringLiteral("ide/indPres"), int(ide.indPres));
        INDINTERMED = Codigo(QStringLiteral("ide/indIntermed"), int(ide.indIntermed));
        CNPJ_INTERMED = nfe.infIntermed.CNPJ;
        IDCADINTTRAN = nfe.infIntermed.idCadIntTran;
        INFADFISCO = nfe.infAdic.infAdFisco;
        INFCPL = nfe.infAdic.infCpl;
        XNEMP = nfe.compra.xNEmp;
        XPED = nfe.compra.xPed;
        CSTAT = nfe.protNFe.cStat;
        NPROT = nfe.protNFe.nProt;
        XMOTIVO = nfe.protNFe.xMotivo;
        const TICMSTot &t = nfe.total.ICMSTot;
        // vST goes into two members because the two targets use different ones: the NF header
        // writes VST and the purchase entry writes VICMS_ST. The bases and the ICMS, PIS, COFINS
        // and IPI totals read here reach only XML_ENTRADA; the NF insert has no columns for them.
        VPROD = t.vProd; VDESC = t.vDesc; VSEG = t.vSeg; VFRETE = t.vFrete; VOUTRO = t.vOutro; VST = t.vST;
        VNF = t.vNF; VBC = t.vBC; VBC_ST = t.vBCST; VICMS = t.vICMS; VICMS_ST = t.vST; VPIS = t.vPIS;
        VCOFINS = t.vCOFINS; VIPI = t.vIPI;
        VPIS_ST = Currency();
        VCOFINS_ST = Currency();
        const TDest &d = nfe.dest;
        CNPJ_DESTINATARIO = d.CNPJCPF;
        IE_DESTINATARIO = d.IE;
        CODMUNIC_DESTINATARIO = d.enderDest.cMun;
        RAZAO_DESTINATARIO = d.xNome;

        // For a purchase the company has to be the recipient, so this is the counterpart of the
        // issuer question above. It too comes before anything is written.
        if (TipoImportacao == tiEntrada && !cnpjConfere(CNPJ_DESTINATARIO)
            && !TQVBase::Confirma(QStringLiteral("O CNPJ do destinatário é diferente do CNPJ cadastrado no sistema!\r"
                                                 "Deseja continuar?")))
            return;

        // A note may name no recipient at all, and the enum would still hold some value then.
        // Document, foreign id and name are tested together, so a recipient known only by name
        // still counts; with all three empty, 0 is stored instead of a code the XML never gave.
        const bool temDestinatario = !d.CNPJCPF.isEmpty() || !d.idEstrangeiro.isEmpty() || !d.xNome.isEmpty();
        INDIEDEST = temDestinatario ? Codigo(QStringLiteral("dest/indIEDest"), int(d.indIEDest)) : 0;
        CEP_DESTINATARIO = d.enderDest.CEP;
        UF_DESTINATARIO = d.enderDest.UF;
        MUNICIPIO_DESTINATARIO = d.enderDest.xMun;
        LOGRADOURO_DESTINATARIO = d.enderDest.xLgr;
        NRO_DESTINATARIO = d.enderDest.nro;
        BAIRRO_DESTINATARIO = d.enderDest.xBairro;
        COMPLEMENTO_DESTINATARIO = d.enderDest.xCpl;
        FONE_DESTINATARIO = d.enderDest.fone;
        EMAIL_DESTINATARIO = d.email;

        // These two calls finish the copying and must stay inside this block while nfe is still
        // alive. They fill the member lists that the child row inserts walk through later.
        leDocumento(nfe);
        leItens(nfe);
    }

    // By now the whole note is in memory and nothing has been written, so a fault found while
    // reading leaves the database as it was. tiNenhum was turned away at the top, which leaves own
    // notes and clones for the else branch.
    if (TipoImportacao == tiEntrada)
        importaEntrada();
    else
        importaNF();

    // The list is filled only while an NF's child rows are written, so a purchase entry or a
    // refused file shows nothing here. The notice comes after the commit and does not undo the
    // import.
    if (!ReferenciasIgnoradas.isEmpty())
        TQVBase::Aviso(QStringLiteral("Documentos referenciados não importados (só são guardadas chaves de NF-e e "
                                      "notas de produtor):\r")
                       + ReferenciasIgnoradas.join(QLatin1Char('\r')));
}

// Copies the parts of the note that belong to the document as a whole. Each list is cleared before
// it is filled; without that, a second file read by the same object would also store the payments,
// trailers, references and volumes of the first.
void TImportNF::leDocumento(const TNFe &nfe)
{
    m_entrega = copiaLocal(nfe.entrega);
    m_retirada = copiaLocal(nfe.retirada);
    const TTransp &tr = nfe.transp;
    m_transp.CNPJCPF = tr.transporta.CNPJCPF;
    m_transp.IE = tr.transporta.IE;
    m_transp.UF = tr.transporta.UF;
    m_transp.xMun = tr.transporta.xMun;
    m_transp.xNome = tr.transporta.xNome;
    m_transp.xEnder = tr.transporta.xEnder;
    m_transp.veicUF = tr.veicTransp.UF;
    m_transp.placa = tr.veicTransp.placa;
    m_transp.RNTC = tr.veicTransp.RNTC;

    m_pagamentos.clear();
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const TpagCollectionItem *p = nfe.pag.GetItem(i);
        Pagamento pg;
        pg.tPag = Codigo(QStringLiteral("detPag/tPag"), int(p->tPag));
        // The comparison uses the code returned by Codigo, not the number of the enum. The card
        // brand is kept only for payment codes 3 and 4 and only when one was given; for other
        // payments tBand keeps its default, whatever the XML says.
        if ((pg.tPag == 3 || pg.tPag == 4) && p->tBand != TBandeiraCartao::bandNenhum)
            pg.tBand = Codigo(QStringLiteral("card/tBand"), int(p->tBand));
        pg.vPag = p->vPag;
        pg.cAut = p->cAut;
        m_pagamentos << pg;
    }
    // The change is a single value for the whole note, so it is held outside the payment list and
    // attached to a payment row only when the rows are written.
    m_vTroco = nfe.pag.vTroco;

    m_reboques.clear();
    for (int i = 0; i < tr.reboque.Count(); ++i) {
        const TReboqueCollectionItem *r = tr.reboque.GetItem(i);
        m_reboques << Reboque{r->UF, r->placa, r->RNTC};
    }

    m_referencias.clear();
    for (int i = 0; i < nfe.ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem *r = nfe.ide.NFref.GetItem(i);
        Referencia ref;
        const TRefNFP &p = r->refNFP;
        // Each reference is put into exactly one kind, by the first test that finds data. An NF-e
        // key or a producer note becomes a row later; the kinds after them only get a description
        // in outro, and a filled outro is what marks a reference as not stored.
        if (!r->refNFe.trimmed().isEmpty()) {
            // The key is stored trimmed, because the test above ignores blanks and the value
            // should match what was tested.
            ref.refNFe = r->refNFe.trimmed();
        } else if (p.cUF != 0 || !p.AAMM.isEmpty() || !p.CNPJCPF.isEmpty() || p.nNF != 0) {
            // One filled field among state, month, document and number is enough to take the entry
            // as a producer note. A partly filled one is therefore not dropped here, but has to
            // pass the month check when it is written.
            ref.produtor = true;
            ref.cUF = p.cUF;
            ref.AAMM = p.AAMM;
            ref.CNPJCPF = p.CNPJCPF;
            ref.IE = p.IE;
            ref.serie = p.serie;
            ref.nNF = p.nNF;
        } else if (!r->refCTe.trimmed().isEmpty()) {
            ref.outro = QStringLiteral("CT-e ") + r->refCTe.trimmed();
        } else if (r->refNF.nNF != 0 || !r->refNF.CNPJ.isEmpty()) {
            ref.outro = QStringLiteral("NF modelo %1 série %2 número %3 (CNPJ %4)")
                            .arg(r->refNF.mod).arg(r->refNF.serie).arg(r->refNF.nNF).arg(r->refNF.CNPJ);
        } else if (!r->refECF.nCOO.isEmpty() || !r->refECF.nECF.isEmpty()) {
            ref.outro = QStringLiteral("Cupom fiscal ECF %1 COO %2").arg(r->refECF.nECF, r->refECF.nCOO);
        } else if (!r->refNFeSig.trimmed().isEmpty()) {
            ref.outro = QStringLiteral("NF-e sem assinatura ") + r->refNFeSig.trimmed();
        } else {
            // An entry with none of the known groups filled is left out without a notice, since
            // there is nothing to show the operator.
            continue;
        }
        m_referencias << ref;
    }

    m_volumes.clear();
    for (int i = 0; i < tr.vol.Count(); ++i) {
        const TVolCollectionItem *v = tr.vol.GetItem(i);
        Volume vol;
        vol.qVol = v->qVol; vol.esp = v->esp; vol.marca = v->marca; vol.nVol = v->nVol;
        vol.pesoB = v->pesoB; vol.pesoL = v->pesoL;
        m_volumes << vol;
    }
}

// Flattens each det group of the XML into one Item, so that the two writers need not know the
// parser's classes. Several tax groups share field names such as CST, vBC and qBCProd; the plain
// names hold the ICMS values, and the prefixes ipi, pis, cofins and cide keep the others apart.
void TImportNF::leItens(const TNFe &nfe)
{
    m_itens.clear();
    for (int i = 0; i < nfe.det.Count(); ++i) {
        const TDetCollectionItem *det = nfe.det.GetItem(i);
        const TProd &p = det->prod;
        const TICMS &ic = det->imposto.ICMS;
        // Declared inside the loop so that each item starts from defaults. Reusing one object
        // would carry the fuel origins of one item over to the next, because that list is only
        // appended to.
        Item it;
        // The number is the position in the file, starting at 1, and not an attribute read from
        // the XML. XML_ENT_ITENS stores it as ID_ITEM.
        it.numero = i + 1;
        it.cProd = p.cProd; it.cEAN = p.cEAN; it.cBarra = p.cBarra; it.xProd = p.xProd; it.NCM = p.NCM;
        it.CEST = p.CEST; it.cBenef = p.cBenef; it.CFOP = p.CFOP; it.uCom = p.uCom; it.qCom = p.qCom;
        // The unit price is converted from double to Currency once, here, so that CUSTO,
        // CUSTO_ORIG and VUNCOM are all written from the same figure.
        it.vUnCom = Currency::fromDouble(p.vUnCom);
        it.cEANTrib = p.cEANTrib; it.cBarraTrib = p.cBarraTrib; it.uTrib = p.uTrib; it.qTrib = p.qTrib;
        it.vFrete = p.vFrete; it.vSeg = p.vSeg; it.vDesc = p.vDesc; it.vOutro = p.vOutro;
        it.indTot = Codigo(QStringLiteral("prod/indTot"), int(p.indTot));
        // Cut to 240 characters: a text of 300 loses its last 60 in the item row. The full text
        // remains in the stored XML.
        it.infAdProd = det->infAdProd.left(240);

        it.orig = Codigo(QStringLiteral("ICMS/orig"), int(ic.orig));
        // An item carries either a CSOSN or a CST, and both share the field cst. A CSOSN that is
        // present wins; CST is read only when CSOSN is marked as empty.
        it.cst = ic.CSOSN != TCSOSNIcms::csosnVazio ? Codigo(QStringLiteral("ICMS/CSOSN"), int(ic.CSOSN))
                                                     : Codigo(QStringLiteral("ICMS/CST"), int(ic.CST));
        it.modBC = Codigo(QStringLiteral("ICMS/modBC"), int(ic.modBC));
        it.vBC = ic.vBC; it.pICMS = ic.pICMS; it.vICMS = ic.vICMS; it.pFCP = ic.pFCP; it.vFCP = ic.vFCP;
        it.vBCFCP = ic.vBCFCP;
        it.modBCST = Codigo(QStringLiteral("ICMS/modBCST"), int(ic.modBCST));
        it.pMVAST = ic.pMVAST; it.pRedBCST = ic.pRedBCST; it.vBCST = ic.vBCST; it.pICMSST = ic.pICMSST;
        it.vICMSST = ic.vICMSST; it.vBCFCPST = ic.vBCFCPST; it.pFCPST = ic.pFCPST; it.vFCPST = ic.vFCPST;
        it.vICMSSTDeson = ic.vICMSSTDeson;
        it.motDesICMSST = Codigo(QStringLiteral("ICMS/motDesICMSST"), int(ic.motDesICMSST));
        it.pRedBC = ic.pRedBC; it.vICMSDeson = ic.vICMSDeson;
        it.motDesICMS = Codigo(QStringLiteral("ICMS/motDesICMS"), int(ic.motDesICMS));
        it.vICMSOp = ic.vICMSOp; it.pDif = ic.pDif; it.vICMSDif = ic.vICMSDif; it.pFCPDif = ic.pFCPDif;
        it.vFCPDif = ic.vFCPDif; it.vFCPEfet = ic.vFCPEfet; it.vBCSTRet = ic.vBCSTRet; it.pST = ic.pST;
        it.vICMSSubstituto = ic.vICMSSubstituto; it.vICMSSTRet = ic.vICMSSTRet; it.vBCFCPSTRet = ic.vBCFCPSTRet;
        it.pFCPSTRet = ic.pFCPSTRet; it.vFCPSTRet = ic.vFCPSTRet; it.vBCEfet = ic.vBCEfet;
        it.pRedBCEfet = ic.pRedBCEfet; it.pICMSEfet = ic.pICMSEfet; it.vICMSEfet = ic.vICMSEfet;
        it.qBCMonoRet = ic.qBCMonoRet; it.adRemICMSRet = ic.adRemICMSRet; it.vICMSMonoRet = ic.vICMSMonoRet;
        it.pCredSN = ic.pCredSN; it.vCredICMSSN = ic.vCredICMSSN;

        const TIPI &ipi = det->imposto.IPI;
        it.ipiCST = Codigo(QStringLiteral("IPI/CST"), int(ipi.CST));
        it.ipiVBC = ipi.vBC; it.pIPI = ipi.pIPI; it.vIPI = ipi.vIPI; it.cEnq = ipi.cEnq;

        const TPIS &pis = det->imposto.PIS;
        it.pisCST = Codigo(QStringLiteral("PIS/CST"), int(pis.CST));
        it.pisVBC = pis.vBC; it.pPIS = pis.pPIS; it.vPIS = pis.vPIS; it.pisQBCProd = pis.qBCProd;
        it.pisVAliqProd = pis.vAliqProd;
        it.indSomaPISST = Codigo(QStringLiteral("PISST/indSomaPISST"), int(det->imposto.PISST.indSomaPISST));
        const TCOFINS &cof = det->imposto.COFINS;
        it.cofinsCST = Codigo(QStringLiteral("COFINS/CST"), int(cof.CST));
        it.cofinsVBC = cof.vBC; it.pCOFINS = cof.pCOFINS; it.vCOFINS = cof.vCOFINS; it.cofinsQBCProd = cof.qBCProd;
        it.cofinsVAliqProd = cof.vAliqProd;
        it.indSomaCOFINSST =
            Codigo(QStringLiteral("COFINSST/indSomaCOFINSST"), int(det->imposto.COFINSST.indSomaCOFINSST));

        const TComb &c = p.comb;
        it.cProdANP = c.cProdANP; it.descANP = c.descANP; it.pGLP = c.pGLP; it.pGNn = c.pGNn; it.pGNi = c.pGNi;
        it.vPart = c.vPart; it.CODIF = c.CODIF; it.qTemp = c.qTemp; it.cideQBCProd = c.CIDE.qBCProd;
        it.cideVAliqProd = c.CIDE.vAliqProd; it.vCIDE = c.CIDE.vCIDE; it.UFCons = c.UFCons;
        // A fuel can list several origins, so these go into a list of their own. The NF import
        // writes one row for each of them, while the purchase entry does not store them.
        for (int o = 0; o < c.origComb.Count(); ++o) {
            const TorigCombCollectionItem *oc = c.origComb.GetItem(o);
            it.origens << OrigemComb{Codigo(QStringLiteral("origComb/indImport"), int(oc->indImport)), oc->cUFOrig,
                                     oc->pOrig};
        }

        const TICMSUFDest &u = det->imposto.ICMSUFDest;
        it.vBCUFDest = u.vBCUFDest; it.pICMSInter = u.pICMSInter; it.pICMSUFDest = u.pICMSUFDest;
        it.vICMSUFDest = u.vICMSUFDest; it.vBCFCPUFDest = u.vBCFCPUFDest; it.pFCPUFDest = u.pFCPUFDest;
        it.vFCPUFDest = u.vFCPUFDest;

        const TveicProd &v = p.veicProd;
        it.tpOp = Codigo(QStringLiteral("veicProd/tpOp"), int(v.tpOp));
        it.chassi = v.chassi; it.cCor = v.cCor; it.xCor = v.xCor; it.cilin = v.cilin; it.nSerie = v.nSerie;
        it.tpComb = v.tpComb; it.nMotor = v.nMotor; it.CMT = v.CMT; it.dist = v.dist; it.anoMod = v.anoMod;
        it.anoFab = v.anoFab; it.tpPint = v.tpPint; it.tpVeic = v.tpVeic; it.espVeic = v.espVeic; it.VIN = v.VIN;
        it.condVeic = Codigo(QStringLiteral("veicProd/condVeic"), int(v.condVeic));
        it.cMod = v.cMod; it.cCorDENATRAN = v.cCorDENATRAN; it.lota = v.lota; it.tpRest = v.tpRest; it.pot = v.pot;
        it.pesoL = v.pesoL; it.pesoB = v.pesoB;
        m_itens << it;
    }
}

// ---------------------------------------------------------------- purchase entry

void TImportNF::importaEntrada()
{
    TDataModulo &d = dm();
    TGuardaTransacao guarda(d.Transacao());
    {
        TFornecedor fornecedor;
        // The supplier is searched by document and state registration together. One that is found
        // is used as it stands; the name and address in the XML do not update its record.
        ID_FORNECEDOR = fornecedor.IDPorDocumento(CNPJ_EMISSOR, IE_EMISSOR);
        if (ID_FORNECEDOR == 0) {
            fornecedor.setAcao(acNovo);
            if (digitos(CNPJ_EMISSOR).size() == 11)
                fornecedor.setCPF(CNPJ_EMISSOR);
            else
                fornecedor.setCNPJ(CNPJ_EMISSOR);
            fornecedor.setIE(IE_EMISSOR);
            fornecedor.setCodMunic(CODMUNIC_EMISSOR);
            fornecedor.setRazao(RAZAO_EMISSOR);
            // The import reads no trade name for the issuer, so the legal name fills both fields.
            fornecedor.setFantasia(RAZAO_EMISSOR);
            fornecedor.setIndIEDest(INDIEDEST);
            fornecedor.setCEP(CEP_EMISSOR);
            fornecedor.setUF(UF_EMISSOR);
            fornecedor.setMunicipio(MUNICIPIO_EMISSOR);
            fornecedor.setLogradouro(LOGRADOURO_EMISSOR);
            fornecedor.setNumero(NRO_EMISSOR);
            fornecedor.setBairro(BAIRRO_EMISSOR);
            fornecedor.setComplemento(COMPLEMENTO_EMISSOR);
            fornecedor.setFone1(FONE_EMISSOR);
            fornecedor.setFone2(QString());
            // A supplier's record never takes the program's own sender address.
            fornecedor.setEmail(QString());
            fornecedor.setObs(QString());
            // A refused save has to stop the import here, because the header row below needs a
            // supplier id. The exception also skips the commit.
            if (!fornecedor.Salva())
                throw ErroBanco(QStringLiteral("Erro ao Salvar o fornecedor!"));
            ID_FORNECEDOR = fornecedor.ID();
        }
    }

    if (ChaveCadastradaXMLEntrada(CHAVE)) {
        guarda.commit(); // the supplier registered above stays
        TQVBase::Aviso(QStringLiteral("Essa chave já está cadastrada!"));
        return;
    }

    // The check above can pass on two terminals at the same moment. The unique key then refuses
    // the second insert, and unico turns that refusal into this message instead of the engine's
    // own text.
    const QString repetida = QStringLiteral("A chave %1 já está cadastrada em outra entrada!").arg(CHAVE);
    // The row starts with the IMPORTADO column as FALSE, which is not the same thing as the member
    // Importado: that one becomes true once this file is stored. A missing exit date is written as
    // null, so that no invalid date reaches the database.
    TFbQuery &q = *unico("UNQ_XML_ENTRADA_CHAVE", repetida, [&] { return &d.Comando(
        QStringLiteral("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, DATA_E_S, SERIE, NNF, CHAVE, CNPJ_EMIT, RAZAO_EMIT, "
                       "NATOP, INFADFISCO, INFCPL, XML, IMPORTADO, VNF, VDESC, VPROD, MODFRETE, VFRETE, VSEG, VOUTRO, VBC, "
                       "VICMS, VBC_ST, VICMS_ST, VPIS, VCOFINS, VPIS_ST, VCOFINS_ST, VIPI) VALUES (:ID_FORNECEDOR, :DATA, "
                       ":DATA_E_S, :SERIE, :NNF, :CHAVE, :CNPJ_EMIT, :RAZAO_EMIT, :NATOP, :INFADFISCO, :INFCPL, :XML, FALSE, "
                       ":VNF, :VDESC, :VPROD, :MODFRETE, :VFRETE, :VSEG, :VOUTRO, :VBC, :VICMS, :VBC_ST, :VICMS_ST, :VPIS, "
                       ":VCOFINS, :VPIS_ST, :VCOFINS_ST, :VIPI) RETURNING(ID)"),
        {{"ID_FORNECEDOR", ID_FORNECEDOR}, {"DATA", DATA_EMISSAO.date()},
         {"DATA_E_S", DATA_SAI_ENT.isValid() ? Valor(DATA_SAI_ENT.date()) : Valor()}, {"SERIE", SERIE.toInt()},
         {"NNF", NNF.toInt()}, {"CHAVE", CHAVE}, {"CNPJ_EMIT", CNPJ_EMISSOR}, {"RAZAO_EMIT", RAZAO_EMISSOR},
         {"NATOP", NATOP}, {"INFADFISCO", INFADFISCO}, {"INFCPL", INFCPL}, {"XML", m_xml}, {"VNF", VNF},
         {"VDESC", VDESC}, {"VPROD", VPROD}, {"MODFRETE", MODFRETE}, {"VFRETE", VFRETE}, {"VSEG", VSEG},
         {"VOUTRO", VOUTRO}, {"VBC", VBC}, {"VICMS", VICMS}, {"VBC_ST", VBC_ST}, {"VICMS_ST", VICMS_ST},
         {"VPIS", VPIS}, {"VCOFINS", VCOFINS}, {"VPIS_ST", VPIS_ST}, {"VCOFINS_ST", VCOFINS_ST}, {"VIPI", VIPI}},
        QStringLiteral("Erro ao salvar dados!\r")); });
    // q refers to an object handed out by the data module, so the id is copied into an int before
    // the loop below issues its own commands. Each item row is tied to the header through it.
    const int idEntrada = q.campo(QStringLiteral("ID")).asInteger();

    for (const Item &it : m_itens) {
        // Looks for the company's own product code by the supplier's code, the supplier's document
        // and the description. Both codes are stored, the supplier's as CPROD_EXT and this one as
        // CPROD_INT.
        const QString cprodInt = BuscaCodigoInterno(it.cProd, CNPJ_EMISSOR, it.xProd);
        // The purchase entry falls back to the EAN when no other barcode was given: a blank cBarra
        // puts cEAN into both CBARRA and CEAN. Items of an NF are written without this fallback.
        const QString cbarra = it.cBarra.trimmed().isEmpty() ? it.cEAN : it.cBarra;
        const QString cbarraTrib = it.cBarraTrib.trimmed().isEmpty() ? it.cEANTrib : it.cBarraTrib;
        // Quantity and cost are stored twice with equal values: 10 units at 2.50 give QTD and
        // QTD_ORIG 10, CUSTO and CUSTO_ORIG 2.50, with FRACIONADO as FALSE. QBCPROD and VALIQPROD
        // hold the CIDE figures here, since PIS and COFINS have columns of their own.
        d.Comando(
            QStringLiteral("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, ID_ITEM, CPROD_EXT, CPROD_INT, CBARRA, CBARRATRIB, "
                           "CEAN, CEANTRIB, XPROD, NCM, INFADPROD, CEST, UCOM, UTRIB, CBENEF, CFOP, ICMS_CST, ICMS_PORCENT, "
                           "IPI_CST, IPI_PORCENT, PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, ADREMICMSRET, ICMS_PRED, "
                           "CPRODANP, DESCANP, PGLP, PGNN, PGNI, VPART, CODIF, QTEMP, QBCPROD, VALIQPROD, VCIDE, UFCONS, "
                           "QTD, CUSTO, QTD_ORIG, CUSTO_ORIG, FRACIONADO, VDESC, VBC, VICMS, VBC_ST, ICMS_ST_PORCENT, "
                           "VICMS_ST, IPI_VBC, IPI_VALOR, IPI_CENQ, PIS_VBC, PIS_VALOR, PIS_QTD_BC, PIS_VALIQPROD, "
                           "COFINS_VBC, COFINS_VALOR, COFINS_QTD_BC, COFINS_VALIQPROD) VALUES (:ID_XML_ENTRADA, :ID_ITEM, "
                           ":CPROD_EXT, :CPROD_INT, :CBARRA, :CBARRATRIB, :CEAN, :CEANTRIB, :XPROD, :NCM, :INFADPROD, "
                           ":CEST, :UCOM, :UTRIB, :CBENEF, :CFOP, :ICMS_CST, :ICMS_PORCENT, :IPI_CST, :IPI_PORCENT, "
                           ":PIS_CST, :PIS_PORCENT, :COFINS_CST, :COFINS_PORCENT, :ADREMICMSRET, :ICMS_PRED, :CPRODANP, "
                           ":DESCANP, :PGLP, :PGNN, :PGNI, :VPART, :CODIF, :QTEMP, :QBCPROD, :VALIQPROD, :VCIDE, :UFCONS, "
                           ":QTD, :CUSTO, :QTD_ORIG, :CUSTO_ORIG, FALSE, :VDESC, :VBC, :VICMS, :VBC_ST, :ICMS_ST_PORCENT, "
                           ":VICMS_ST, :IPI_VBC, :IPI_VALOR, :IPI_CENQ, :PIS_VBC, :PIS_VALOR, :PIS_QTD_BC, "
                           ":PIS_VALIQPROD, :COFINS_VBC, :COFINS_VALOR, :COFINS_QTD_BC, :COFINS_VALIQPROD)"),
            {{"ID_XML_ENTRADA", idEntrada}, {"ID_ITEM", it.numero}, {"CPROD_EXT", it.cProd}, {"CPROD_INT", cprodInt},
             {"CBARRA", cbarra}, {"CBARRATRIB", cbarraTrib}, {"CEAN", it.cEAN}, {"CEANTRIB", it.cEANTrib},
             {"XPROD", it.xProd}, {"NCM", it.NCM}, {"INFADPROD", it.infAdProd}, {"CEST", it.CEST}, {"UCOM", it.uCom},
             {"UTRIB", it.uTrib}, {"CBENEF", it.cBenef}, {"CFOP", it.CFOP}, {"ICMS_CST", it.cst},
             {"ICMS_PORCENT", it.pICMS}, {"IPI_CST", it.ipiCST}, {"IPI_PORCENT", it.pIPI}, {"PIS_CST", it.pisCST},
             {"PIS_PORCENT", it.pPIS}, {"COFINS_CST", it.cofinsCST}, {"COFINS_PORCENT", it.pCOFINS},
             {"ADREMICMSRET", it.adRemICMSRet}, {"ICMS_PRED", it.pRedBC}, {"CPRODANP", it.cProdANP},
             {"DESCANP", it.descANP}, {"PGLP", it.pGLP}, {"PGNN", it.pGNn}, {"PGNI", it.pGNi}, {"VPART", it.vPart},
             {"CODIF", it.CODIF}, {"QTEMP", it.qTemp}, {"QBCPROD", it.cideQBCProd}, {"VALIQPROD", it.cideVAliqProd},
             {"VCIDE", it.vCIDE}, {"UFCONS", it.UFCons}, {"QTD", it.qCom}, {"CUSTO", it.vUnCom},
             {"QTD_ORIG", it.qCom}, {"CUSTO_ORIG", it.vUnCom}, {"VDESC", it.vDesc}, {"VBC", it.vBC},
             {"VICMS", it.vICMS}, {"VBC_ST", it.vBCST}, {"ICMS_ST_PORCENT", it.pICMSST}, {"VICMS_ST", it.vICMSST},
             {"IPI_VBC", it.ipiVBC}, {"IPI_VALOR", it.vIPI}, {"IPI_CENQ", it.cEnq}, {"PIS_VBC", it.pisVBC},
             {"PIS_VALOR", it.vPIS}, {"PIS_QTD_BC", it.pisQBCProd}, {"PIS_VALIQPROD", it.pisVAliqProd},
             {"COFINS_VBC", it.cofinsVBC}, {"COFINS_VALOR", it.vCOFINS}, {"COFINS_QTD_BC", it.cofinsQBCProd},
             {"COFINS_VALIQPROD", it.cofinsVAliqProd}},
            QStringLiteral("Erro ao salvar item!\r"));
    }
    guarda.commit();
    // Set only after the commit, so a failure leaves Importado false. For a purchase ID_NF holds
    // the id of the XML_ENTRADA row, not of a row in NF, and callers have to look at
    // TipoImportacao to know which table it belongs to.
    ID_NF = idEntrada;
    Importado = true;
}

// ---------------------------------------------------------------- own notes and clones

int TImportNF::registraCliente(bool emissor)
{
    TCliente cliente;
    const QString doc = emissor ? CNPJ_EMISSOR : CNPJ_DESTINATARIO;
    const QString ie = emissor ? IE_EMISSOR : IE_DESTINATARIO;
    const int id = cliente.IDPorDocumento(doc, ie);
    // A client already on file is returned as it is. Differences between its record and the XML
    // are not written back.
    if (id > 0)
        return id;
    cliente.setAcao(acNovo);
    if (digitos(doc).size() == 11)
        cliente.setCPF(doc);
    else
        cliente.setCNPJ(doc);
    cliente.setIE(ie);
    cliente.setCodMunic(emissor ? CODMUNIC_EMISSOR : CODMUNIC_DESTINATARIO);
    // The import reads no birth date from the note, so a new client gets the day of the import.
    cliente.setNascimento(QDate::currentDate());
    cliente.setLimite(Currency());
    const QString razao = emissor ? RAZAO_EMISSOR : RAZAO_DESTINATARIO;
    cliente.setRazao(razao);
    cliente.setFantasia(razao);
    cliente.setEstadoCivil(QString());
    cliente.setIndIEDest(INDIEDEST);
    cliente.setCEP(emissor ? CEP_EMISSOR : CEP_DESTINATARIO);
    cliente.setUF(emissor ? UF_EMISSOR : UF_DESTINATARIO);
    cliente.setMunicipio(emissor ? MUNICIPIO_EMISSOR : MUNICIPIO_DESTINATARIO);
    cliente.setLogradouro(emissor ? LOGRADOURO_EMISSOR : LOGRADOURO_DESTINATARIO);
    cliente.setNumero(emissor ? NRO_EMISSOR : NRO_DESTINATARIO);
    cliente.setBairro(emissor ? BAIRRO_EMISSOR : BAIRRO_DESTINATARIO);
    cliente.setComplemento(emissor ? COMPLEMENTO_EMISSOR : COMPLEMENTO_DESTINATARIO);
    cliente.setFone1(emissor ? FONE_EMISSOR : FONE_DESTINATARIO);
    cliente.setFone2(QString());
    // The recipient of an own note keeps the address the note was sent to; the
    // issuer of a cloned note is a third party and gets none.
    cliente.setEmail(emissor ? QString() : EMAIL_DESTINATARIO);
    cliente.setObs(QString());
    // Throwing here prevents a note from being written with a client id that was never saved.
    if (!cliente.Salva())
        throw ErroBanco(QStringLiteral("Erro ao Salvar o cliente!"));
    return cliente.ID();
}

// Writes an NF row with its children, either as an own note that keeps its key and number or as a
// clone under a new number. The order is fixed: refusals that need no writing, then the client,
// the number, the header, the children and the commit.
void TImportNF::importaNF()
{
    const bool clone = TipoImportacao == tiClonagem;
    // Cloning is limited to model 55, the model whose series and counter are used below. Own notes
    // of other models go on. The refusal comes before the transaction opens.
    if (clone && Modelo != 55) {
        TQVBase::Aviso(QStringLiteral("Não é permitido esse tipo para esse modelo de NF"));
        return;
    }
    TDataModulo &d = dm();
    // An own note keeps its number: one another row already holds is refused
    // here, before anything of this file is written.
    if (!clone && numeroOcupado()) {
        TQVBase::Aviso(QStringLiteral("Arquivo \"%1\" não importado: o número %2 da série %3 (modelo %4) já pertence "
                                      "a outra nota cadastrada.")
                           .arg(QFileInfo(Arquivo).fileName(), NNF, SERIE)
                           .arg(Modelo));
        return;
    }
    TGuardaTransacao guarda(d.Transacao());
    // A clone is addressed to the issuer of the source note, and an own note of model 55 to its
    // recipient. For any other model no client is registered, ID_DESTINATARIO stays 0 and the
    // header stores a null ID_CLIENTE.
    if (clone)
        ID_DESTINATARIO = registraCliente(true);
    else if (Modelo == 55)
        ID_DESTINATARIO = registraCliente(false);

    if (ChaveCadastradaNF(CHAVE)) {
        guarda.commit(); // the client registered above stays
        TQVBase::Aviso(QStringLiteral("Essa chave já está cadastrada!"));
        return;
    }

    // Both stay 0 for an own note. insereCabecalhoNF reads them only for a clone and otherwise
    // takes the series and number from the XML.
    int serie = 0, numero = 0;
    if (clone) {
        // The number is reserved as CriarNF reserves it: the counter row stays
        // locked until this file's work is committed, so another terminal waits
        // and takes the next number, and a failed import gives the number back.
        serie = config().SerieNotaFiscal55();
        numero = FiscalDocumentos::reservaNumeroLivre(d, config(), 55, serie, QStringLiteral("Erro ao salvar dados!\r"));
    }
    // The header must come first: it sets ID_NF, which insereFilhosNF puts on each child row. One
    // commit covers both, so the note is not kept without its items.
    insereCabecalhoNF(numero, serie);
    insereFilhosNF();
    guarda.commit();
    Importado = true;
}

// Asks whether model, series and number together are already in use. This early question only
// gives a clear message before any work is done; a number taken after it is still refused by the
// unique key when the header is inserted.
bool TImportNF::numeroOcupado()
{
    TFiscal f(m_dm, m_config);
    f.Modelo = Modelo;
    f.SERIE = SERIE.toInt();
    f.NNF = NNF.toInt();
    return f.NumeroOcupado();
}

// Builds the NF row for both cases from one parameter list, choosing value by value what a clone
// replaces. For an own note the two arguments are ignored. It must run inside the caller's
// transaction.
void TImportNF::insereCabecalhoNF(int numeroClone, int serieClone)
{
    const bool clone = TipoImportacao == tiClonagem;
    // Read once, so that the four date and time columns of a clone agree. Separate readings around
    // midnight could pair the date of one day with the time of the next.
    const QDateTime agora = QDateTime::currentDateTime();
    // An absent timestamp becomes a database null. This matters for the exit date and time, which
    // a note may omit.
    auto data = [](const QDateTime &dt) { return dt.isValid() ? Valor(dt.date()) : Valor(); };
    auto hora = [](const QDateTime &dt) { return dt.isValid() ? Valor(dt.time()) : Valor(); };
    // A clone drops what belonged to the source note's authorization. For example, number 1234
    // with CSTAT 100 cloned under reserved number 57 gets NNF 57, CSTAT 0, an empty CHAVE and
    // NPROT and the current date, while operation, texts and totals are copied unchanged. The XML
    // column still receives the source file.
    TParametros p{
        {"CRT", CRT}, {"ID_CLIENTE", ID_DESTINATARIO > 0 ? Valor(ID_DESTINATARIO) : Valor()}, {"ID_VENDA", Valor()},
        {"CHAVE", clone ? QString() : CHAVE}, {"NATOP", NATOP}, {"MOD", Modelo},
        {"SERIE", clone ? QString::number(serieClone) : SERIE}, {"NNF", clone ? QString::number(numeroClone) : NNF},
        {"DATA_EMISSAO", clone ? Valor(agora.date()) : data(DATA_EMISSAO)},
        {"HORA_EMISSAO", clone ? Valor(agora.time()) : hora(HORA_EMISSAO)},
        {"DATA_SAI_ENT", clone ? Valor(agora.date()) : data(DATA_SAI_ENT)},
        {"HORA_SAI_ENT", clone ? Valor(agora.time()) : hora(HORA_SAI_ENT)}, {"TPNF", TPNF}, {"IDDEST", IDDEST},
        {"FINNFE", FINNFE}, {"INDFINAL", INDFINAL}, {"INDPRESS", INDPRESS}, {"INDINTERMED", INDINTERMED},
        {"CNPJ_INTERMED", CNPJ_INTERMED}, {"IDCADINTTRAN", IDCADINTTRAN}, {"INFADFISCO", INFADFISCO},
        {"INFCPL", INFCPL}, {"XNEMP", XNEMP}, {"XPED", XPED}, {"CSTAT", clone ? 0 : CSTAT},
        {"NPROT", clone ? QString() : NPROT}, {"LEI_TRANSP_FISCAL", 1},
        {"XMOTIVO", clone ? QStringLiteral("CLONADA DO XML") : XMOTIVO}, {"XML", m_xml}, {"VPROD", VPROD},
        {"VDESC", VDESC}, {"VSEG", VSEG}, {"VFRETE", VFRETE}, {"VOUTRO", VOUTRO}, {"VST", VST}, {"VNF", VNF}};
    // The message names the number that was actually tried, which for a clone is the reserved one
    // and not the number printed in the XML.
    const QString ocupado = QStringLiteral("O número %1 da série %2 (modelo %3) já pertence a outra nota cadastrada!")
                                .arg(clone ? QString::number(numeroClone) : NNF,
                                     clone ? QString::number(serieClone) : SERIE)
                                .arg(Modelo);
    TFbQuery &q = *unico("UNQ_NF_MOD_SERIE_NNF", ocupado, [&] { return &dm().Comando(
        QStringLiteral("INSERT INTO NF (CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, MOD, SERIE, NNF, DATA_EMISSAO, HORA_EMISSAO, "
                       "DATA_SAI_ENT, HORA_SAI_ENT, TPNF, IDDEST, FINNFE, INDFINAL, INDPRESS, INDINTERMED, CNPJ_INTERMED, "
                       "IDCADINTTRAN, INFADFISCO, INFCPL, XNEMP, XPED, CSTAT, NPROT, LEI_TRANSP_FISCAL, XMOTIVO, XML, "
                       "VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, VNF) VALUES (:CRT, :ID_CLIENTE, :ID_VENDA, :CHAVE, :NATOP, "
                       ":MOD, :SERIE, :NNF, :DATA_EMISSAO, :HORA_EMISSAO, :DATA_SAI_ENT, :HORA_SAI_ENT, :TPNF, :IDDEST, "
                       ":FINNFE, :INDFINAL, :INDPRESS, :INDINTERMED, :CNPJ_INTERMED, :IDCADINTTRAN, :INFADFISCO, "
                       ":INFCPL, :XNEMP, :XPED, :CSTAT, :NPROT, :LEI_TRANSP_FISCAL, :XMOTIVO, :XML, :VPROD, :VDESC, "
                       ":VSEG, :VFRETE, :VOUTRO, :VST, :VNF) RETURNING(ID)"),
        p, QStringLiteral("Erro ao salvar dados!\r")); });
    // Set before the commit because the child rows need it. If one of them fails, ID_NF keeps the
    // id of a row that was not committed, so its value counts only together with Importado.
    ID_NF = q.campo(QStringLiteral("ID")).asInteger();
}

// Writes the rows that hang on the NF header, using the lists filled by leDocumento and leItens.
// ID_NF has to be set by then, and an exception from here aborts the whole note because the caller
// has not committed yet.
void TImportNF::insereFilhosNF()
{
    // Hands out a fresh TFiscal for each row. Fields such as UF, CNPJCPF and the vehicle data are
    // shared by several kinds of row, so a reused object could carry a value from one row into the
    // next.
    auto fiscal = [this] {
        TFiscal f(m_dm, m_config);
        f.ID_NF = ID_NF;
        return f;
    };
    // The loop value is also the stored type: 0 is the delivery address and 1 the pickup address.
    // An address without a CNPJ or CPF is taken as absent and gets no row.
    for (int tipo = 0; tipo < 2; ++tipo) {
        const Local &l = tipo == 0 ? m_entrega : m_retirada;
        if (l.CNPJCPF.isEmpty())
            continue;
        TFiscal f = fiscal();
        f.Tipo = uint8_t(tipo);
        f.setCNPJCPF(l.CNPJCPF);
        f.setIE(l.IE);
        f.XNOME = l.xNome; f.XLGR = l.xLgr; f.NRO = l.nro; f.XCPL = l.xCpl; f.XBAIRRO = l.xBairro;
        f.CMUN = l.cMun; f.XMUN = l.xMun; f.UF = l.UF; f.CEP = QString::number(l.CEP); f.FONE = l.fone;
        f.SalvarEndereco();
    }
    {
        // Written even when the note names no carrier, since this row also holds the freight mode,
        // which the header insert does not store.
        TFiscal f = fiscal();
        f.MODFRETE = MODFRETE;
        f.setCNPJCPF(m_transp.CNPJCPF);
        f.setIE(m_transp.IE);
        f.UF = m_transp.UF; f.XMUN = m_transp.xMun; f.XNOME = m_transp.xNome; f.XENDER = m_transp.xEnder;
        f.VEIC_UF = m_transp.veicUF; f.VEIC_PLACA = m_transp.placa; f.VEIC_RNTC = m_transp.RNTC;
        f.SalvarTransporte();
    }
    // With change of 5.00 and payments of 50.00 and 20.00, the first row stores 5.00 and the
    // second zero, so summing the rows gives the right change.
    bool primeiro = true;
    for (const Pagamento &pg : m_pagamentos) {
        TFiscal f = fiscal();
        f.TPag = pg.tPag;
        f.TBand = pg.tBand;
        f.VPag = pg.vPag;
        f.CAut = pg.cAut;
        // The change belongs to the document: stored once, on its first payment.
        f.VTroco = primeiro ? m_vTroco : Currency();
        f.InserirPagamento();
        primeiro = false;
    }
    for (const Reboque &r : m_reboques) {
        TFiscal f = fiscal();
        f.VEIC_UF = r.UF; f.VEIC_PLACA = r.placa; f.VEIC_RNTC = r.RNTC;
        f.InserirReboque();
    }
    for (const Referencia &r : m_referencias) {
        // References of other kinds have no row of their own. Their descriptions are gathered for
        // the notice that ImportarXML shows at the end.
        if (!r.outro.isEmpty()) {
            ReferenciasIgnoradas << r.outro;
            continue;
        }
        TFiscal f = fiscal();
        if (!r.produtor) {
            f.CHAVE = r.refNFe;
            f.InserirNFRef();
            continue;
        }
        const QDate aamm = dataAAMM(r.AAMM);
        // A producer note whose month cannot be read stops the whole import instead of being
        // skipped. "2413" or an empty AAMM ends here, and the text found in the XML is shown so
        // that the operator can identify it.
        if (!aamm.isValid())
            throw ErroBanco(QStringLiteral("Erro ao salvar dados!\rNota de produtor referenciada com AAMM inválido: \"%1\"")
                                .arg(r.AAMM));
        f.CUF = r.cUF;
        f.AAMM = aamm;
        f.setCNPJCPF(r.CNPJCPF);
        f.setIE(r.IE);
        f.SERIE = r.serie;
        f.NNF = r.nNF;
        f.InserirNFRefProd();
    }
    for (const Volume &v : m_volumes) {
        TFiscal f = fiscal();
        f.QVOL = v.qVol; f.ESP = v.esp; f.MARCA = v.marca; f.NVOL = v.nVol; f.PESOB = v.pesoB; f.PESOL = v.pesoL;
        f.InserirVolume();
    }
    for (const Item &it : m_itens)
        insereItemNF(it);
}

// Writes one item in steps through a single TFiscal: the product first, then each tax or special
// group. The later steps do not name the item again, so the object that ran InserirItem has to be
// the one that runs the rest.
void TImportNF::insereItemNF(const Item &it)
{
    TFiscal f(m_dm, m_config);
    f.ID_NF = ID_NF;
    f.CPROD = it.cProd; f.CSOSN_CST = it.cst; f.CEAN = it.cEAN; f.CBARRA = it.cBarra; f.XPROD = it.xProd;
    f.NCM = it.NCM; f.CEST = it.CEST; f.CBENEF = it.cBenef; f.CFOP = it.CFOP; f.UCOM = it.uCom; f.QCOM = it.qCom;
    f.VUNCOM = it.vUnCom; f.CEANTRIB = it.cEANTrib; f.CBARRATRIB = it.cBarraTrib; f.UTRIB = it.uTrib;
    f.QTRIB = it.qTrib; f.VFRETE = it.vFrete; f.VSEG = it.vSeg; f.VDESC = it.vDesc; f.VOUTRO = it.vOutro;
    f.INDTOT = it.indTot; f.ORIG = it.orig; f.INFADPROD = it.infAdProd;
    f.InserirItem();

    // VBC, QBCPROD and VALIQPROD are shared by several groups below. Each block therefore assigns
    // its own values right before its save, and moving an assignment past a save would store one
    // tax's base under another.
    f.MODBC = it.modBC; f.VBC = it.vBC; f.PICMS = it.pICMS; f.VICMS = it.vICMS; f.PFCP = it.pFCP; f.VFCP = it.vFCP;
    f.VBCFCP = it.vBCFCP; f.MODBCST = it.modBCST; f.PMVAST = it.pMVAST; f.PREDBCST = it.pRedBCST;
    f.VBCST = it.vBCST; f.PICMSST = it.pICMSST; f.VICMSST = it.vICMSST; f.VBCFCPST = it.vBCFCPST;
    f.PFCPST = it.pFCPST; f.VFCPST = it.vFCPST; f.VICMSSTDESON = it.vICMSSTDeson; f.MOTDESICMSST = it.motDesICMSST;
    f.PREDBC = it.pRedBC; f.VICMSDESON = it.vICMSDeson; f.MOTDESICMS = it.motDesICMS; f.VICMSOP = it.vICMSOp;
    f.PDIF = it.pDif; f.VICMSDIF = it.vICMSDif; f.PFCPDIF = it.pFCPDif; f.VFCPDIF = it.vFCPDif;
    f.VFCPEFET = it.vFCPEfet; f.VBCSTRET = it.vBCSTRet; f.PST = it.pST; f.VICMSSUBSTITUTO = it.vICMSSubstituto;
    f.VICMSSTRET = it.vICMSSTRet; f.VBCFCPSTRET = it.vBCFCPSTRet; f.PFCPSTRET = it.pFCPSTRet;
    f.VFCPSTRET = it.vFCPSTRet; f.VBCEFET = it.vBCEfet; f.PREDBCEFET = it.pRedBCEfet; f.PICMSEFET = it.pICMSEfet;
    f.VICMSEFET = it.vICMSEfet; f.QBCMONORET = it.qBCMonoRet; f.ADREMICMSRET = it.adRemICMSRet;
    f.VICMSMONORET = it.vICMSMonoRet; f.PCREDSN = it.pCredSN; f.VCREDICMSSN = it.vCredICMSSN;
    f.SalvarICMS();

    // From here VBC holds the PIS base and no longer the ICMS one, which was saved just above.
    f.PIS = it.pisCST; f.VBC = it.pisVBC; f.PPIS = it.pPIS; f.VPIS = it.vPIS; f.QBCPROD = it.pisQBCProd;
    f.VALIQPROD = it.pisVAliqProd; f.INDSOMAPISST = it.indSomaPISST;
    f.SalvarPIS();

    // VBC, QBCPROD and VALIQPROD are all set again, so COFINS does not inherit the PIS figures
    // even where it has none of its own.
    f.COFINS = it.cofinsCST; f.VBC = it.cofinsVBC; f.PCOFINS = it.pCOFINS; f.VCOFINS = it.vCOFINS;
    f.QBCPROD = it.cofinsQBCProd; f.VALIQPROD = it.cofinsVAliqProd; f.INDSOMACOFINSST = it.indSomaCOFINSST;
    f.SalvarCOFINS();

    // QBCPROD and VALIQPROD now carry the CIDE values. The save is called for each item, with no
    // test here for whether the XML had a fuel group.
    f.CPRODANP = it.cProdANP; f.DESCANP = it.descANP; f.PGLP = it.pGLP; f.PGNN = it.pGNn; f.PGNI = it.pGNi;
    f.VPART = it.vPart; f.CODIF = it.CODIF; f.QTEMP = it.qTemp; f.QBCPROD = it.cideQBCProd;
    f.VALIQPROD = it.cideVAliqProd; f.VCIDE = it.vCIDE; f.UFCONS = it.UFCons;
    f.SalvarCombustivel();
    // Comes after the fuel data is saved and adds one row per origin; an empty list adds none.
    for (const OrigemComb &o : it.origens) {
        f.INDIMPORT = o.indImport; f.CUFORIG = o.cUFOrig; f.PORIG = o.pOrig;
        f.InserirOrigemCombustivel();
    }

    f.VBCUFDEST = it.vBCUFDest; f.PICMSINTER = it.pICMSInter; f.PICMSUFDEST = it.pICMSUFDest;
    f.VICMSUFDEST = it.vICMSUFDest; f.VBCFCPUFDEST = it.vBCFCPUFDest; f.PFCPUFDEST = it.pFCPUFDest;
    f.VFCPUFDEST = it.vFCPUFDest;
    f.SalvarICMSInterestadual();

    // The vehicle weights use VN_PESOL and VN_PESOB, apart from the PESOL and PESOB that the
    // volumes use, so the two kinds of weight must not be swapped when fields are added.
    f.TPOP = it.tpOp; f.CCOR = it.cCor; f.CILIN = it.cilin; f.TPCOMB = it.tpComb; f.CHASSI = it.chassi;
    f.XCOR = it.xCor; f.NSERIE = it.nSerie; f.NMOTOR = it.nMotor; f.CMT = it.CMT; f.DIST = it.dist;
    f.ANOMOD = it.anoMod; f.ANOFAB = it.anoFab; f.TPPINT = it.tpPint; f.TPVEIC = it.tpVeic; f.ESPVEIC = it.espVeic;
    f.VIN = it.VIN; f.CONDVEIC = it.condVeic; f.CMOD = it.cMod; f.CCORDENATRAN = it.cCorDENATRAN; f.LOTA = it.lota;
    f.TPREST = it.tpRest; f.POT = it.pot; f.VN_PESOL = it.pesoL; f.VN_PESOB = it.pesoB;
    f.SalvarVeiculoNovo();
}
