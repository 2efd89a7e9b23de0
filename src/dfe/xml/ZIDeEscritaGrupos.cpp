/*
 * Attaches optional child elements, raises the alert of an overlong list and settles the
 * municipality data of an address. Each routine keeps no state of its own; the alert goes into the
 * writer passed in, and the parent takes over the child handed to it.
 */
#include "dfe/xml/ZIDeEscritaGrupos.h"

#include "dfe/codes/ZIDeDFeUtil.h"

namespace EscritaXml {

void Anexar(TZIDeXmlNode *pai, std::unique_ptr<TZIDeXmlNode> filho)
{
    if (filho)
        pai->AnexarFilho(std::move(filho));
}

void AlertarOcorrencias(TZIDeXmlWriter &escritor, int quantidade, int maximo, const QString &ID, const QString &TAG,
                        const QString &Descricao)
{
    if (quantidade > maximo)
        escritor.AdicionarAlerta(ID, TAG, Descricao, ERR_MSG_MAIOR_MAXIMO + QString::number(maximo));
}

TMunicipioEscrito ResolverMunicipio(int cPais, const QString &UF, const QString &xMun, int cMun, bool normatizar,
                                    const QString &pasta)
{
    const bool brasil = cPais == 1058;
    TMunicipioEscrito r;
    r.cMun = brasil ? cMun : 9999999;
    r.xMun = brasil ? xMun : QStringLiteral("EXTERIOR");
    r.UF = brasil ? UF : QStringLiteral("EX");
    if (normatizar) {
        if (r.cMun == 0 && r.xMun != QLatin1String("EXTERIOR")) {
            r.cMun = ZIDeDFeUtil::ObterCodigoMunicipioPorNome(r.xMun, r.UF, pasta);
        } else if (r.xMun.isEmpty() && r.cMun != 9999999) {
            // Reached with a code but no name. The state found with the code replaces the one
            // passed in, so name and state come from the same lookup.
            QString nome, uf;
            ZIDeDFeUtil::ObterMunicipioPorCodigo(r.cMun, nome, pasta, false, uf);
            r.xMun = nome;
            r.UF = uf;
        }
    }
    return r;
}

} // namespace EscritaXml
