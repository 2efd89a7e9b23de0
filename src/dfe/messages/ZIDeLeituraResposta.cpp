#include "dfe/messages/ZIDeLeituraResposta.h"

#include "dfe/codes/ZIDeConversao.h"

namespace LeituraResposta {

bool LerRaiz(const QString &xml, const std::function<bool(const TZIDeXmlNode *raiz)> &le)
{
    if (xml.isEmpty())
        return false;
    try {
        TZIDeXmlDocument doc;
        doc.CarregarXml(xml);
        return le(doc.Raiz());
    } catch (const std::exception &) {
        return false;
    }
}

const TZIDeXmlNode *Filho(const TZIDeXmlNode *no, const QString &nome)
{
    return no ? no->Filhos().LocalizarPorNomeLocal(nome) : nullptr;
}

const TZIDeXmlNode *Filho(const TZIDeXmlNode *no, const char *nome) { return Filho(no, QLatin1String(nome)); }

std::vector<TZIDeXmlNode *> Filhos(const TZIDeXmlNode *no, const char *nome)
{
    return no ? no->Filhos().LocalizarTodosPorNomeLocal(QLatin1String(nome)) : std::vector<TZIDeXmlNode *>{};
}

QString Texto(const TZIDeXmlNode *no, const QString &nome)
{
    return ObterConteudoNo(Filho(no, nome), TTipoValorXml::tvTexto).toString();
}

QString Texto(const TZIDeXmlNode *no, const char *nome) { return Texto(no, QLatin1String(nome)); }

int Inteiro(const TZIDeXmlNode *no, const char *nome)
{
    return ObterConteudoNo(Filho(no, nome), TTipoValorXml::tvInteiro).toInt();
}

qlonglong Inteiro64(const TZIDeXmlNode *no, const char *nome)
{
    return ObterConteudoNo(Filho(no, nome), TTipoValorXml::tvInteiro64).toLongLong();
}

double Decimal(const TZIDeXmlNode *no, const char *nome)
{
    return ObterConteudoNo(Filho(no, nome), TTipoValorXml::tvDecimal2).toDouble();
}

QDateTime DataHora(const TZIDeXmlNode *no, const char *nome)
{
    return ObterConteudoNo(Filho(no, nome), TTipoValorXml::tvDataHora).toDateTime();
}

QString Atributo(const TZIDeXmlNode *no, const char *nome)
{
    return no ? ObterConteudoAtributo(no->Atributos().Localizar(QLatin1String(nome))) : QString();
}

QString CNPJouCPF(const TZIDeXmlNode *no)
{
    QString r = Texto(no, "CNPJ");
    if (r.isEmpty())
        r = Texto(no, "CPF");
    return r;
}

TZIDeTipoAmbiente AmbienteLeniente(const QString &texto)
{
    bool ok = false;
    return StrParaTpAmb(ok, texto);
}

QString XmlDoNo(const TZIDeXmlNode *no) { return no ? QString::fromUtf8(no->ObterXmlExterno()) : QString(); }

} // namespace LeituraResposta
