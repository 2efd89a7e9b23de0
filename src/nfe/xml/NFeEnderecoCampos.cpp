#include "nfe/xml/NFeEnderecoCampos.h"

#include "dfe/xml/ZIDeEscritaGrupos.h"
#include "dfe/xml/ZIDeLeituraXml.h"

namespace NFeEndereco {

namespace {

constexpr auto TX = TTipoValorXml::tvTexto;
constexpr auto IN = TTipoValorXml::tvInteiro;

} // namespace

template <class E>
const std::vector<Campo<E>> &Campos()
{
    //                                                                     min by group  max  occurrence by group
    static const std::vector<Campo<E>> c{
        {"xLgr", TX, &E::xLgr, nullptr, "Logradouro", {2, 2, 2}, 60, {1, 1, 1}},
        {"nro", TX, &E::nro, nullptr, "Número do Logradouro", {1, 1, 1}, 60, {1, 1, 1}},
        {"xCpl", TX, &E::xCpl, nullptr, "Complemento", {1, 1, 1}, 60, {0, 0, 0}},
        {"xBairro", TX, &E::xBairro, nullptr, "Bairro", {2, 1, 1}, 60, {1, 1, 1}},
        {"cMun", IN, nullptr, &E::cMun, "Código IBGE do município", {1, 1, 1}, 7, {1, 1, 1}},
        {"xMun", TX, &E::xMun, nullptr, "Nome do município", {2, 2, 2}, 60, {1, 1, 1}},
        {"UF", TX, &E::UF, nullptr, "Sigla da UF", {2, 2, 2}, 2, {1, 1, 1}},
        {"CEP", IN, nullptr, &E::CEP, "CEP", {8, 8, 8}, 8, {1, 0, 0}},
        {"cPais", IN, nullptr, &E::cPais, "Código do País", {4, 2, 2}, 4, {0, 0, 0}},
        {"xPais", TX, &E::xPais, nullptr, "Nome do País", {1, 2, 2}, 60, {0, 0, 0}},
        {"fone", TX, &E::fone, nullptr, "Telefone", {6, 6, 6}, 14, {0, 0, 0}},
    };
    return c;
}

template <class E>
void Escrever(TZIDeXmlWriter &escritor, TZIDeXmlNode *no, Grupo grupo, const E &endereco, const char *const *ids,
              const std::function<void(const Campo<E> &, const QString &)> &depois)
{
    const int g = static_cast<int>(grupo);
    int i = 0;
    for (const Campo<E> &c : Campos<E>()) {
        const QString id = QLatin1String(ids[i++]);
        const QVariant valor = c.texto ? QVariant(endereco.*c.texto) : QVariant(endereco.*c.inteiro);
        EscritaXml::Anexar(no, escritor.AdicionarNo(c.tipo, id, QLatin1String(c.tag), c.min[g], c.max,
                                                    c.ocorrencia[g], valor, QString::fromUtf8(c.descricao)));
        if (depois)
            depois(c, id);
    }
}

template <class E>
void Ler(const TZIDeXmlNode *no, E &endereco)
{
    for (const Campo<E> &c : Campos<E>()) {
        if (c.texto)
            endereco.*c.texto = LeituraXml::Texto(no, c.tag);
        else
            endereco.*c.inteiro = LeituraXml::Inteiro(no, c.tag);
    }
}

template const std::vector<Campo<TenderEmit>> &Campos<TenderEmit>();
template const std::vector<Campo<TLocal>> &Campos<TLocal>();
template void Escrever<TenderEmit>(TZIDeXmlWriter &, TZIDeXmlNode *, Grupo, const TenderEmit &, const char *const *,
                                   const std::function<void(const Campo<TenderEmit> &, const QString &)> &);
template void Escrever<TLocal>(TZIDeXmlWriter &, TZIDeXmlNode *, Grupo, const TLocal &, const char *const *,
                               const std::function<void(const Campo<TLocal> &, const QString &)> &);
template void Ler<TenderEmit>(const TZIDeXmlNode *, TenderEmit &);
template void Ler<TLocal>(const TZIDeXmlNode *, TLocal &);

} // namespace NFeEndereco
