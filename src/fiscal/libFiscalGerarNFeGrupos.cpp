// The document groups built from the NF's side rows.
#include "fiscal/FiscalGrupos.h"

#include "app/QVBase.h"
#include "app/QVInput.h"
#include "database/QVDB.h"
#include "fiscal/libFiscal.h"
#include "nfe/NotasFiscais.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/model/NFeClasses.h"
#include "nfe/model/ZIDeConversaoNFe.h"
#include "platform/core/ValidadorDocumento.h"

namespace {

// One TFiscal object carries group after group, and the groups share fields (UF, XNOME and CNPJCPF
// serve both a place and the carrier), so what one load left behind must go before the next. The
// keys are set after the clearing so that they hold whatever it wipes.
void recarrega(TFiscal &f, int idNF, int idItem = 0)
{
    f.LimparCampos();
    f.ID_NF = idNF;
    f.ID_Item = idItem;
}

// The place of kind `tipo` into `local`; false when the NF has none.
bool local(TFiscal &f, int idNF, uint8_t tipo, TLocal &local)
{
    recarrega(f, idNF);
    f.Tipo = tipo;
    // The test comes before the first write to `local`, so a NF without this place leaves the
    // target as it was.
    if (f.CarregarEndereco() <= 0)
        return false;
    local.CNPJCPF = f.CNPJCPF();
    local.IE = f.IE();
    local.xNome = f.XNOME.trimmed();
    local.xLgr = f.XLGR.trimmed();
    local.nro = f.NRO.trimmed();
    local.xCpl = f.XCPL.trimmed();
    local.xBairro = f.XBAIRRO.trimmed();
    local.cMun = f.CMUN;
    local.xMun = f.XMUN.trimmed();
    local.UF = f.UF.trimmed();
    // The CEP is stored as a number, so a leading zero is lost: 01310100 becomes 1310100. An empty
    // CEP gives 0.
    local.CEP = TQVBase::SoNumeros(f.CEP, true).toInt();
    local.fone = TQVBase::SoNumeros(f.FONE, true);
    // The places are Brazilian addresses (municipality code and state); without
    // the country the writer would take them for abroad.
    local.cPais = 1058;
    local.xPais = QStringLiteral("BRASIL");
    return true;
}

} // namespace

namespace FiscalGrupos {

// Fills the references first and the places after them, reading each list through `f` after a
// fresh recarrega. The references are appended, so a second call on the same `nfe` would repeat
// them.
void ReferenciasELocais(TFiscal &f, TNFe &nfe, int idNF)
{
    TMemDataset chaves;
    recarrega(f, idNF);
    f.ListarNFRef(chaves);
    for (chaves.primeiro(); !chaves.eof(); chaves.proximo()) {
        const QString chave = chaves.campo(QStringLiteral("CHAVE")).asString().trimmed();
        // Tested before New(), since New() itself adds the entry: a blank key would otherwise
        // leave an empty reference in the document.
        if (!chave.isEmpty())
            nfe.ide.NFref.New()->refNFe = chave;
    }
    TMemDataset produtor;
    recarrega(f, idNF);
    f.ListarNFRefProd(produtor);
    for (produtor.primeiro(); !produtor.eof(); produtor.proximo()) {
        // Producer notes go into the same NFref list as the keys above, one new entry per row, and
        // so follow them.
        TRefNFP &r = nfe.ide.NFref.New()->refNFP;
        r.cUF = produtor.campo(QStringLiteral("CUF")).asInteger();
        r.AAMM = produtor.campo(QStringLiteral("AAMM")).asString().trimmed();
        r.CNPJCPF = ValidadorDocumento::caracteresDocumento(produtor.campo(QStringLiteral("CNPJCPF")).asString());
        r.IE = produtor.campo(QStringLiteral("IE")).asString().trimmed();
        r.mod = QStringLiteral("04");
        // Text that is not a number becomes 0, and zeros on the left disappear: "001" gives 1.
        r.serie = produtor.campo(QStringLiteral("SERIE")).asString().trimmed().toInt();
        r.nNF = produtor.campo(QStringLiteral("NNF")).asString().trimmed().toInt();
    }
    // The answer is ignored on purpose of the design of local(): without a row of kind 0 or 1 the
    // group simply stays unfilled.
    local(f, idNF, 0, nfe.entrega);
    local(f, idNF, 1, nfe.retirada);
    recarrega(f, idNF);
}

void Transporte(TFiscal &f, TNFe &nfe, int idNF)
{
    bool ok = false;
    recarrega(f, idNF);
    const int transportadoras = f.CarregarTransporte();
    TTransp &t = nfe.transp;
    // The mode is taken outside the carrier test below, so it does not depend on a carrier being
    // found. The accepted values are 0 to 4 and 9; with 5, for example, modFrete keeps what it
    // had. The range check is what guards the conversion, as `ok` is not read afterwards.
    if ((f.MODFRETE >= 0 && f.MODFRETE <= 4) || f.MODFRETE == 9)
        t.modFrete = StrToModalidadeFrete(ok, QString::number(f.MODFRETE));
    // Carrier and vehicle come from the same load, so both stay unfilled when it finds no row.
    if (transportadoras > 0) {
        t.transporta.CNPJCPF = f.CNPJCPF();
        t.transporta.xNome = f.XNOME.trimmed();
        t.transporta.IE = f.IE();
        t.transporta.xEnder = f.XENDER.trimmed();
        t.transporta.xMun = f.XMUN.trimmed();
        t.transporta.UF = f.UF.trimmed();
        t.veicTransp.placa = f.VEIC_PLACA.trimmed();
        t.veicTransp.UF = f.VEIC_UF.trimmed();
        t.veicTransp.RNTC = f.VEIC_RNTC.trimmed();
    }
    TMemDataset reboques;
    recarrega(f, idNF);
    f.ListarReboques(reboques);
    for (reboques.primeiro(); !reboques.eof(); reboques.proximo()) {
        TReboqueCollectionItem *r = t.reboque.New();
        r->placa = reboques.campo(QStringLiteral("PLACA")).asString().trimmed();
        r->UF = reboques.campo(QStringLiteral("UF")).asString().trimmed();
        r->RNTC = reboques.campo(QStringLiteral("RNTC")).asString().trimmed();
    }
    TMemDataset volumes;
    recarrega(f, idNF);
    f.ListarVolumes(volumes);
    for (volumes.primeiro(); !volumes.eof(); volumes.proximo()) {
        TVolCollectionItem *v = t.vol.New();
        v->qVol = volumes.campo(QStringLiteral("QVOL")).asInteger();
        v->esp = volumes.campo(QStringLiteral("ESP")).asString().trimmed();
        v->marca = volumes.campo(QStringLiteral("MARCA")).asString().trimmed();
        v->nVol = volumes.campo(QStringLiteral("NVOL")).asString().trimmed();
        v->pesoL = volumes.campo(QStringLiteral("PESOL")).asCurrency();
        v->pesoB = volumes.campo(QStringLiteral("PESOB")).asCurrency();
    }
    recarrega(f, idNF);
}

// Fills the fuel group and then the new vehicle group of one item. Both pass through the same `f`,
// so the order is load, copy to `prod`, clear, load the next. Bad vehicle codes are added to
// `problemas` and the rest of the group is still filled.
void CombustivelEVeiculo(TFiscal &f, ItensDaNota &itens, TProd &prod, int idNF, int idItem,
                         TProblemasMontagem &problemas)
{
    bool ok = false;
    recarrega(f, idNF, idItem);
    // An item without a fuel row gets 0 and empty text in these fields, so the copies below are
    // harmless and cProdANP stays 0.
    itens.CarregarCombustivel(f, idItem);
    TComb &c = prod.comb;
    c.cProdANP = f.CPRODANP;
    c.descANP = TQVBase::TiraAcentos(f.DESCANP.trimmed(), false);
    c.pGLP = f.PGLP;
    c.pGNn = f.PGNN;
    c.pGNi = f.PGNI;
    c.vPart = f.VPART;
    c.qTemp = f.QTEMP;
    c.UFCons = f.UFCONS.trimmed();
    c.CODIF = f.CODIF.trimmed();
    c.CIDE.qBCProd = f.QBCPROD;
    c.CIDE.vAliqProd = f.VALIQPROD;
    c.CIDE.vCIDE = f.VCIDE;
    if (c.cProdANP > 0) {
        recarrega(f, idNF, idItem);
        // This is the note's shared set filtered for this item, not a copy. It has to be walked to
        // the end before the origins of another item are requested.
        TDataSet &origens = itens.OrigensCombustivel(idItem);
        for (origens.primeiro(); !origens.eof(); origens.proximo()) {
            TorigCombCollectionItem *o = c.origComb.New();
            o->indImport = origens.campo(QStringLiteral("INDIMPORT")).asInteger() == 0 ? TindImport::iiNacional
                                                                                         : TindImport::iiImportado;
            o->cUFOrig = origens.campo(QStringLiteral("CUFORIG")).asInteger();
            // The share keeps its decimals (33.33% is not 33%).
            o->pOrig = origens.campo(QStringLiteral("PORIG")).asCurrency();
        }
    }

    recarrega(f, idNF, idItem);
    itens.CarregarVeiculoNovo(f, idItem);
    if (f.CHASSI.trimmed().toUcs4().size() > 7) {
        TveicProd &v = prod.veicProd;
        // A value outside 0 to 3 is reported with the item's number and tpOp is not assigned; the
        // remaining fields are still copied.
        if (f.TPOP >= 0 && f.TPOP <= 3)
            v.tpOp = StrToTipoOperacao(ok, QString::number(f.TPOP));
        else
            problemas << QStringLiteral("Item %1: TPOP inválido!").arg(prod.nItem);
        v.chassi = f.CHASSI.trimmed();
        v.cCor = f.CCOR.trimmed();
        v.xCor = f.XCOR.trimmed();
        v.pot = f.POT.trimmed();
        v.cilin = f.CILIN.trimmed();
        // The vehicle's weights have their own fields in `f`, loaded from the columns PESOL and
        // PESOB, and are text here, unlike the weights of the volumes.
        v.pesoL = f.VN_PESOL.trimmed();
        v.pesoB = f.VN_PESOB.trimmed();
        v.nSerie = f.NSERIE.trimmed();
        v.tpComb = f.TPCOMB.trimmed();
        v.nMotor = f.NMOTOR.trimmed();
        v.CMT = f.CMT.trimmed();
        v.dist = f.DIST.trimmed();
        v.anoMod = f.ANOMOD;
        v.anoFab = f.ANOFAB;
        v.tpPint = f.TPPINT.trimmed();
        v.tpVeic = f.TPVEIC;
        v.espVeic = f.ESPVEIC;
        v.VIN = f.VIN.trimmed();
        if (f.CONDVEIC >= 1 && f.CONDVEIC <= 3)
            v.condVeic = StrToCondicaoVeiculo(ok, QString::number(f.CONDVEIC));
        else
            problemas << QStringLiteral("Item %1: CONDVEIC inválido!").arg(prod.nItem);
        v.cMod = f.CMOD.trimmed();
        v.cCorDENATRAN = f.CCORDENATRAN.trimmed();
        v.lota = f.LOTA;
        v.tpRest = f.TPREST;
    }
    // Leaves `f` with the keys alone, so that the caller's next group does not start from vehicle
    // data.
    recarrega(f, idNF, idItem);
}

// Returns true once `dest` has a document, and false, with `dest` untouched, when the operator
// cancels or leaves it blank. The name comes from the client register if found there, else from
// the operator, else from `razao`.
bool PedirDestinatario(TDest &dest, const QString &razao)
{
    // Declared outside the loop, so a rejected document is passed on to the next request.
    QString documento;
    for (;;) {
        // A fresh dialog object each time: a cancelled one would hand back the previous answer.
        TQVInput entrada;
        // A consumer may stay unidentified: the request says so, and reads as a question.
        if (!entrada.PedeCNPJCPF(documento, false,
                                 QStringLiteral("Informe o CNPJ ou CPF do consumidor para a nota, ou deixe em branco "
                                                "para não identificá-lo.")))
            return false;
        documento = ValidadorDocumento::caracteresDocumento(documento);
        if (documento.isEmpty())
            return false;
        // The length is tested as well as the digits because it later chooses the column: 11
        // characters search CPF, 14 search CNPJ.
        if ((documento.size() == 11 || documento.size() == 14) && TQVBase::ValidaCNPJCPF(documento, false))
            break;
        TQVBase::Aviso(QStringLiteral("CNPJ/CPF inválido!"));
    }
    // A registered client's document: the name is the one of its register.
    const QString coluna = documento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    // A column name cannot be a bound parameter, so it is put into the text, from two fixed
    // literals; the typed document is bound. If several clients share it, the highest ATIVO wins,
    // then the lowest ID: of ID 3 with ATIVO 0, and 8 and 12 with ATIVO 1, the name of 8 is taken.
    TFbQuery &q = BancoAtual().Consulta(
        QStringLiteral("SELECT FIRST 1 RAZAO FROM CLIENTES WHERE %1 = :DOCUMENTO ORDER BY ATIVO DESC, ID").arg(coluna),
        {{"DOCUMENTO", documento}}, QStringLiteral("Erro ao buscar o cliente do documento!\r"));
    const QString cadastrado = q.eof() ? QString() : q.campo(QStringLiteral("RAZAO")).asString().trimmed();
    BancoAtual().Query().fecha();
    // A client whose RAZAO is blank counts as not found, and the name is then asked for.
    if (!cadastrado.isEmpty()) {
        dest.CNPJCPF = documento;
        dest.xNome = cadastrado;
        return true;
    }
    QString nome = razao;
    TQVInput entradaNome;
    // Cancelling here does not cancel the identification: the document is kept and the name falls
    // back to `razao`.
    if (!entradaNome.PedeTexto(QStringLiteral("Nome/Razão"), QStringLiteral("Digite o nome ou razão do destinatário"),
                               false, nome)
        || nome.trimmed().isEmpty())
        nome = razao;
    dest.CNPJCPF = documento;
    dest.xNome = nome.trimmed();
    return true;
}

// Answers true only when the text was loaded and holds at least one note, which is what lets
// DestinatarioGuardado take Items(0). Standard exceptions from the load become false.
bool LeNotaGuardada(const QString &xml, TZIDeNFe &guardada)
{
    if (xml.trimmed().isEmpty())
        return false;
    try {
        return guardada.NotasFiscais().LoadFromString(xml) && guardada.NotasFiscais().Count() > 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool DestinatarioGuardado(int idNF, TDest &dest)
{
    TFbQuery &q = BancoAtual().Consulta(QStringLiteral("SELECT XML FROM NF WHERE ID = :ID"), {{"ID", idNF}},
                                        QStringLiteral("Erro ao carregar XML!\r"));
    // A missing NF and a NF without XML both end as empty text, which LeNotaGuardada refuses.
    const QString xml = q.eof() ? QString() : q.campo(QStringLiteral("XML")).asString();
    BancoAtual().Query().fecha();
    // A stored document that cannot be read names nobody: the operator is asked.
    TZIDeNFe guardada;
    if (!LeNotaGuardada(xml, guardada))
        return false;
    // A reference into `guardada`, which dies with this call, so the values are copied into `dest`
    // below.
    const TDest &anterior = guardada.NotasFiscais().Items(0)->NFe().dest;
    // A stored name without a document is not enough: the answer is false and `dest` is not
    // changed.
    if (anterior.CNPJCPF.trimmed().isEmpty())
        return false;
    dest.CNPJCPF = anterior.CNPJCPF.trimmed();
    dest.xNome = anterior.xNome.trimmed();
    return true;
}

} // namespace FiscalGrupos
