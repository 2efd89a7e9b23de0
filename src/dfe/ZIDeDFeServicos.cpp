// The services table of the fiscal components: where each tax authority's service lives.
#include "dfe/ZIDeDFe.h"

#include "dfe/ZIDeDFeException.h"

#include <cmath>

namespace {

// Versions carry two decimals of meaning; compare them in hundredths.
long centesimos(double v) { return std::lround(v * 100.0); }

// 4.0 becomes "4.00", the form in which versions end the table's keys.
QString versaoTexto(double v) { return QString::number(v, 'f', 2); }

} // namespace

// With true, a table already loaded is kept; false loads it again from Params().
void TZIDeDFe::CarregarServicos(bool somenteSeNecessario)
{
    if (somenteSeNecessario && m_servicosCarregados)
        return;
    TWebServicesConf &ws = m_configuracoes->WebServices();
    if (ws.Params().isEmpty() || (ws.Params().size() == 1 && ws.Params().first().isEmpty()))
        ws.LerServicos();
    m_iniServicos.CarregarLinhas(ws.Params());
    // Set last: a first load that throws leaves the flag off, and the next call tries again.
    m_servicosCarregados = true;
}

// Looks for keys made of the service name, "_" and a version, and takes the highest version not
// above versao, which comes back as the version found or 0. Asked for 4.00 with keys for 2.00,
// 3.10 and 5.00, it returns the value of 3.10. A missing section leaves versao as it came and
// valor empty.
void TZIDeDFe::LerURLDaSecao(const QString &secao, const QString &servico, double &versao, QString &valor)
{
    valor.clear();
    CarregarServicos(true);
    if (!m_iniServicos.SecaoExiste(secao))
        return;
    const QString prefixo = servico.toUpper() + QLatin1Char('_');
    double encontrada = 0;
    QString chave;
    if (!m_iniServicos.LerString(secao, prefixo + versaoTexto(versao)).isEmpty()) {
        encontrada = versao;
        chave = prefixo + versaoTexto(versao);
    } else {
        for (const QString &k : m_iniServicos.Chaves(secao)) {
            const QString K = k.toUpper();
            if (!K.startsWith(prefixo))
                continue;
            bool ok = false;
            // The text after the prefix may belong to a longer service name that shares it, as
            // "X_4.00" would; it is no number, so the key is skipped.
            const double v = K.mid(prefixo.size()).toDouble(&ok);
            if (!ok)
                continue;
            if (centesimos(v) > centesimos(encontrada) && centesimos(v) <= centesimos(versao)) {
                encontrada = v;
                chave = k;
            }
        }
    }
    versao = encontrada;
    // Without a fitting versioned key, the bare service name is read and versao stays 0.
    if (centesimos(encontrada) > 0)
        valor = m_iniServicos.LerString(secao, chave);
    else
        valor = m_iniServicos.LerString(secao, servico);
}

// Starts at the section model_UF_P or model_UF_H and follows "Usar" from section to section until
// one gives a URL. versao goes in as the version wanted and comes out as the version to use;
// failures are thrown.
void TZIDeDFe::LocalizarServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                const QString &servico, double &versao, QString &url, QString &wsdl,
                                QString &soapAction)
{
    if (modelo.isEmpty())
        throw EZIDeDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty())
        throw EZIDeDFeException(QStringLiteral("UF não pode ser vazia"));
    CarregarServicos(true);
    const QString tabela = m_configuracoes->WebServices().NomeRecurso();
    QString secao = modelo + QLatin1Char('_') + uf + QLatin1Char('_')
                    + (ambiente == TZIDeTipoAmbiente::taProducao ? QStringLiteral("P") : QStringLiteral("H"));
    const double pedida = versao;
    double trabalho = pedida;

    auto ler = [&] {
        LerURLDaSecao(secao, servico, trabalho, url);
        const QString secWsdl = m_iniServicos.LerString(secao, QStringLiteral("WSDL"));
        wsdl.clear();
        if (!secWsdl.isEmpty()) {
            // A copy, so the WSDL's version cannot replace the one found for the URL.
            double v = trabalho;
            LerURLDaSecao(secWsdl, servico, v, wsdl);
        }
        const QString secAcao = m_iniServicos.LerString(secao, QStringLiteral("SoapAction"));
        soapAction.clear();
        if (!secAcao.isEmpty()) {
            double v = trabalho;
            LerURLDaSecao(secAcao, servico, v, soapAction);
        }
    };
    ler();

    QStringList cadeia;
    while (url.isEmpty()) {
        if (cadeia.contains(secao))
            throw EZIDeDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                                        .arg(secao, tabela));
        // Remembers the sections tried: if A uses B and B uses A, the second arrival at A ends the
        // loop with an error.
        cadeia << secao;
        if (!m_iniServicos.SecaoExiste(secao))
            throw EZIDeDFeException(QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, tabela));
        const QString usar = m_iniServicos.LerString(secao, QStringLiteral("Usar"));
        if (usar.isEmpty())
            throw EZIDeDFeException(QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                                        .arg(servico, secao, tabela));
        secao = usar;
        // The last read left 0 here; with that as the limit, no versioned key in the next section
        // could match.
        trabalho = pedida;
        ler();
    }

    const QString schema = NomeSchemaDoServico(servico);
    if (!schema.isEmpty()) {
        double v = pedida;
        QString arquivo;
        LocalizarSchema(schema, v, arquivo);
        // A positive version from the schema lookup wins over the one in the URL's key.
        if (v > 0)
            trabalho = v;
    }
    // 0 means the URL came from an unversioned key; the requested version is then returned.
    versao = trabalho > 0 ? trabalho : pedida;
}

void TZIDeDFe::LocalizarURLServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                   const QString &servico, double &versao, QString &url)
{
    QString wsdl, acao;
    LocalizarServico(modelo, uf, ambiente, servico, versao, url, wsdl, acao);
}

// versao is a copy, so the caller's variable stays as it was. The URL is resolved too, so a
// service without one throws instead of giving a version.
double TZIDeDFe::ObterVersaoServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                    const QString &servico, double versao)
{
    QString url;
    LocalizarURLServico(modelo, uf, ambiente, servico, versao, url);
    return versao;
}

// The version chosen along with the URL is dropped; LocalizarURLServico gives both.
QString TZIDeDFe::ObterURLServico(const QString &modelo, const QString &uf, TZIDeTipoAmbiente ambiente,
                                  const QString &servico, double versao)
{
    QString url;
    LocalizarURLServico(modelo, uf, ambiente, servico, versao, url);
    return url;
}
