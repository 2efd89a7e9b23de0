// The authorisation protocol protNFe that closes an nfeProc document.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

#define S QStringLiteral


// Written as given: no size checks, no alerts, empty fields as empty elements.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarProtNFe()
{
    const TProcNFe &p = m_nfe->protNFe;
    const int cUF = m_nfe->ide.cUF;
    Elemento elem = CriarElemento(S("protNFe"));
    elem->DefinirAtributo(S("versao"), QString::number(Versao(), 'f', 2));
    TZIDeXmlNode *inf = elem->AdicionarFilho(S("infProt"));
    if (!p.Id.isEmpty())
        inf->DefinirAtributo(S("Id"), p.Id);
    const auto filho = [inf](const QString &tag, const QString &valor) {
        inf->AdicionarFilho(tag)->AdicionarConteudo(valor);
    };
    filho(S("tpAmb"), TpAmbParaStr(p.tpAmb));
    filho(S("verAplic"), p.verAplic);
    filho(S("chNFe"), p.chNFe);
    // Below 3.10 the moment goes without its offset, on the state's clock.
    const QString recebimento = NFeApoio::DataHoraComFuso(p.dhRecbto, cUF, Opcoes()->FusoHorario);
    filho(S("dhRecbto"), Versao() >= 3.10 ? recebimento : recebimento.left(19));
    filho(S("nProt"), p.nProt);
    filho(S("digVal"), p.digVal);
    filho(S("cStat"), QString::number(p.cStat));
    filho(S("xMotivo"), p.xMotivo);
    if (!p.Signature.SignatureValue.isEmpty())
        Anexar(elem.get(), GerarSignature(p.Signature));
    return elem;
}

#undef S
