// The authorisation protocol protNFe that closes an nfeProc document.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

#define S QStringLiteral

namespace {

// The receipt moment on the clock of the note's state: a moment that carries
// its own zone is moved to the state's offset, a plain local one is kept.
QDateTime NoFusoDoEstado(const QDateTime &dh, int cUF)
{
    if (!dh.isValid() || dh.timeSpec() == Qt::LocalTime)
        return dh;
    const QString fuso = NFeApoio::FusoHorarioUF(cUF); // "-03:00"
    const int sinal = fuso.startsWith(QLatin1Char('-')) ? -1 : 1;
    const int segundos = sinal * (fuso.mid(1, 2).toInt() * 3600 + fuso.mid(4, 2).toInt() * 60);
    const QDateTime noFuso = dh.toOffsetFromUtc(segundos);
    return QDateTime(noFuso.date(), noFuso.time());
}

} // namespace

// Written as given: no size checks, no alerts, empty fields as empty elements.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarProtNFe()
{
    const TProcNFe &p = m_nfe->protNFe;
    const int cUF = m_nfe->ide.cUF;
    Elemento elem = CriarElemento(S("protNFe"));
    elem->DefinirAtributo(S("versao"), QString::number(Versao(), 'f', 2));
    TZIDeXmlNode *inf = elem->AdicionarFilho(S("infProt"));
    const auto filho = [inf](const QString &tag, const QString &valor) {
        inf->AdicionarFilho(tag)->AdicionarConteudo(valor);
    };
    const QDateTime recebimento = NoFusoDoEstado(p.dhRecbto, cUF);
    filho(S("tpAmb"), TpAmbParaStr(p.tpAmb));
    filho(S("verAplic"), p.verAplic);
    filho(S("chNFe"), p.chNFe);
    filho(S("dhRecbto"), Versao() >= 3.10 ? NFeApoio::DataHoraComFuso(recebimento, cUF)
                                          : NFeApoio::DataHoraSemFuso(recebimento));
    filho(S("nProt"), p.nProt);
    filho(S("digVal"), p.digVal);
    filho(S("cStat"), QString::number(p.cStat));
    filho(S("xMotivo"), p.xMotivo);
    return elem;
}
