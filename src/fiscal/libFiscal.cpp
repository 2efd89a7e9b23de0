/*
 * Construction, reset and basic access of the fiscal service object. The public constructor
 * installs the random source and the clock, then LimparCampos rebuilds the object through the
 * private constructor and fills the date defaults from that clock.
 */
#include "fiscal/libFiscal.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "masterdata/libProdutos.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbQuery.h"

#include <QRandomGenerator>

namespace {

// Keeps the digits; a text without digits (or just "0") becomes empty.
QString digitos(const QString &v)
{
    QString r;
    for (QChar c : v)
        if (c >= u'0' && c <= u'9')
            r += c;
    // "12.3-4" gives "1234"; only a single "0" is emptied, so "00" stays.
    return r == QStringLiteral("0") ? QString() : r;
}

} // namespace

TFiscal::TFiscal(TDataModulo *dm, TConfig *config) : m_dm(dm), m_config(config)
{
    // The upper bound is exclusive, so the draw runs from 10000000 to 99999999.
    SorteiaCodigoNumerico = [] { return int(QRandomGenerator::system()->bounded(10000000, 100000000)); };
    Agora = [] { return QDateTime::currentDateTime(); };
    LimparCampos();
}

TDataModulo &TFiscal::dm() const { return BancoAtual(m_dm); }

TConfig &TFiscal::config() const
{
    // A configuration given to the constructor wins over the global one.
    TConfig *c = m_config ? m_config : Config;
    if (!c)
        throw ErroBanco(QStringLiteral("Configurações não carregadas!"));
    return *c;
}

void TFiscal::LimparCampos()
{
    // The assignment below replaces the whole object, so whatever must outlive the reset is set
    // aside first.
    const bool pedir = PedirDocumento, envio = EnvioXMLAuto, aposEnvio = ConsultaAposEnvio;
    const int tpop = TPOP;
    QString localDoEvento = std::move(LocalDoEvento);
    auto agora = std::move(Agora);
    auto sorteia = std::move(SorteiaCodigoNumerico);
    TDataModulo *d = m_dm;
    TConfig *c = m_config;
    *this = TFiscal(d, c, 0);
    Agora = std::move(agora);
    SorteiaCodigoNumerico = std::move(sorteia);
    PedirDocumento = pedir;
    EnvioXMLAuto = envio;
    ConsultaAposEnvio = aposEnvio;
    LocalDoEvento = std::move(localDoEvento);
    TPOP = tpop;
    NATOP = QStringLiteral("VENDA");
    // A caller may have emptied the replaceable clock; the system time then stands in. One reading
    // serves all three fields, so they cannot straddle midnight.
    const QDateTime agoraValor = Agora ? Agora() : QDateTime::currentDateTime();
    DATA_SAI_ENT = agoraValor.date();
    HORA_SAI_ENT = agoraValor.time();
    AAMM = agoraValor.date();
}

// Must not call LimparCampos, which uses this constructor and would recurse without end.
TFiscal::TFiscal(TDataModulo *dm, TConfig *config, int) : m_dm(dm), m_config(config) {}

void TFiscal::setCNPJCPF(const QString &v)
{
    const QString d = digitos(v);
    if (d != m_CNPJCPF)
        m_CNPJCPF = d;
}

void TFiscal::setIE(const QString &v)
{
    const QString d = digitos(v);
    if (d != m_IE)
        m_IE = d;
}

void TFiscal::setCNPJ_INTERMED(const QString &v)
{
    const QString d = digitos(v);
    if (d != m_CNPJ_INTERMED)
        m_CNPJ_INTERMED = d;
}
