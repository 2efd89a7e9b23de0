// Our CT-e code tables against the xs:enumeration values of the official CT-e schemas.
#include "cte/model/ZIDeConversaoCTe.h"

#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/Ambiente.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {

using Conjunto = QSet<QString>;

QString Atributo(const TZIDeXmlNode *n, const char *nome)
{
    auto *a = n->Atributos().Localizar(QLatin1String(nome));
    return a ? a->ObterConteudo() : QString();
}

Conjunto Enumeracoes(const TZIDeXmlNode *tipoSimples)
{
    Conjunto r;
    for (TZIDeXmlNode *rest : tipoSimples->Filhos())
        if (rest->ObterNomeLocal() == QLatin1String("restriction"))
            for (TZIDeXmlNode *f : rest->Filhos())
                if (f->ObterNomeLocal() == QLatin1String("enumeration"))
                    r.insert(Atributo(f, "value"));
    return r;
}

// Every element of the package with its enclosing element names and its values
// (its own enumeration, or that of the named type it uses).
class SchemasCTe
{
public:
    bool Carregar(const QString &pasta)
    {
        const char *arquivos[] = {"cteTiposBasico_v4.00.xsd", "cteModalAereo_v4.00.xsd", "cteModalAquaviario_v4.00.xsd",
                                  "cteModalDutoviario_v4.00.xsd", "cteModalFerroviario_v4.00.xsd",
                                  "cteModalRodoviario_v4.00.xsd", "cteModalRodoviarioOS_v4.00.xsd",
                                  "cteMultiModal_v4.00.xsd", "tiposGeralCTe_v4.00.xsd", "GTVe_v4.00.xsd"};
        for (const char *arq : arquivos) {
            QFile f(QDir(pasta).filePath(QLatin1String(arq)));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            TZIDeXmlDocument d;
            d.CarregarXml(f.readAll());
            Percorrer(d.Raiz(), {});
        }
        for (auto &o : m_elementos)
            if (o.valores.isEmpty() && m_tipos.contains(o.tipo))
                o.valores = m_tipos.value(o.tipo);
        return true;
    }

    Conjunto Valores(const QString &nome, const QString &dentro = {}) const
    {
        Conjunto r;
        for (const auto &o : m_elementos)
            if (o.nome == nome && (dentro.isEmpty() || o.ancestrais.contains(dentro)))
                r.unite(o.valores);
        return r;
    }

private:
    struct Elemento {
        QString nome, tipo;
        QStringList ancestrais;
        Conjunto valores;
    };

    void Percorrer(const TZIDeXmlNode *no, const QStringList &ancestrais)
    {
        for (TZIDeXmlNode *f : no->Filhos()) {
            const QString local = f->ObterNomeLocal();
            if (local == QLatin1String("simpleType") && !Atributo(f, "name").isEmpty())
                m_tipos.insert(Atributo(f, "name"), Enumeracoes(f));
            if (local == QLatin1String("element")) {
                Elemento e{Atributo(f, "name"), Atributo(f, "type"), ancestrais, {}};
                for (TZIDeXmlNode *t : f->Filhos())
                    if (t->ObterNomeLocal() == QLatin1String("simpleType")) {
                        e.valores.unite(Enumeracoes(t));
                        // A restriction of a named type without values of its own takes the type's.
                        for (TZIDeXmlNode *r : t->Filhos())
                            if (r->ObterNomeLocal() == QLatin1String("restriction") && e.tipo.isEmpty())
                                e.tipo = Atributo(r, "base");
                    }
                m_elementos.push_back(e);
                Percorrer(f, ancestrais + QStringList{e.nome});
            } else {
                Percorrer(f, ancestrais);
            }
        }
    }

    std::vector<Elemento> m_elementos;
    QHash<QString, Conjunto> m_tipos;
};

template <class E, class F>
Conjunto Codigos(F paraTexto, int quantidade)
{
    Conjunto r;
    for (int i = 0; i < quantidade; ++i)
        r.insert(paraTexto(E(i)));
    r.remove(QString());
    return r;
}

std::string Texto(const Conjunto &c)
{
    QStringList l(c.begin(), c.end());
    l.sort();
    return l.join(QLatin1Char(',')).toStdString();
}

class SchemasCTeTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString recursos = Ambiente::pastaRecursos();
        if (recursos.isEmpty() || !s.Carregar(QDir(recursos).filePath(QStringLiteral("schemas/cte"))))
            GTEST_FAIL() << "Pasta de schemas CT-e ausente.";
    }
    SchemasCTe s;
};

// Same set of codes.
#define IGUAIS(schema, nossos) EXPECT_EQ(Texto(schema), Texto(nossos)) << #schema
// Every code of the schema is one of ours (ours may hold codes of older layouts).
#define CONTIDO(schema, nossos)                                                                            \
    do {                                                                                                   \
        const Conjunto a_ = (schema);                                                                      \
        EXPECT_FALSE(a_.isEmpty()) << #schema;                                                             \
        EXPECT_TRUE((nossos).contains(a_)) << #schema << ": " << Texto(a_) << " / " << Texto(nossos);      \
    } while (0)

} // namespace

TEST_F(SchemasCTeTeste, IdentificacaoEComplemento)
{
    // Voiding ("2") belongs to the older layouts.
    CONTIDO(s.Valores("tpCTe"), Codigos<TpcteTipoCTe>(TipoCTeToStr, 7));
    IGUAIS(s.Valores("tpServ"), Codigos<TpcteTipoServico>(TipoServicoToStr, 9));
    IGUAIS(s.Valores("retira"), Codigos<TpcteRetira>(RetiraToStr, 2));
    IGUAIS(s.Valores("toma"), Codigos<TpcteTomador>(TomadorToStr, 5));
    // "-1" stands for "no group" and is never written.
    CONTIDO(s.Valores("tpPer"), Codigos<TpcteTipoDataPeriodo>(TipoDataPeriodoToStr, 6));
    CONTIDO(s.Valores("tpHor"), Codigos<TpcteTipoHorarioIntervalo>(TipoHorarioIntervaloToStr, 6));
    IGUAIS(s.Valores("CRT"), Codigos<TCRT>(CRTCTeToStr, 5));
    CONTIDO(s.Valores("respSeg"), Codigos<TpcteRspSeg>(RspSegToStr, 6));
}

TEST_F(SchemasCTeTeste, DocumentosECarga)
{
    IGUAIS(s.Valores("tpDoc", "infOutros"), Codigos<TpcteTipoDocumento>(TipoDocumentoToStr, 5));
    CONTIDO(s.Valores("tpDoc", "idDocAntPap"), Codigos<TpcteTipoDocumentoAnterior>(TipoDocumentoAnteriorToStr, 15));
    IGUAIS(s.Valores("cUnid", "infQ"), Codigos<TUnidMed>(CUnidParaStr, 6));
    for (const QString &c : s.Valores("cUnid", "infQ")) {
        bool ok = false;
        StrToCUnidCTe(ok, c);
        EXPECT_TRUE(ok) << c.toStdString();
    }
    IGUAIS(s.Valores("tpPrest"), Codigos<TtpPrest>(tpPrestToStr, 2));
}

TEST_F(SchemasCTeTeste, Modais)
{
    IGUAIS(s.Valores("cInfManu"), Codigos<TpInfManu>(InfManuToStr, 16));
    IGUAIS(s.Valores("uniAP"), Codigos<TpUniMed>(UniMedToStr, 5));
    IGUAIS(s.Valores("direc"), Codigos<TpcteDirecao>(DirecaoToStr, 4));
    IGUAIS(s.Valores("tpTraf"), Codigos<TpcteTipoTrafego>(TipoTrafegoToStr, 4));
    IGUAIS(s.Valores("respFat"), Codigos<TpcteTrafegoMutuo>(TrafegoMutuoToStr, 2));
    IGUAIS(s.Valores("ferrEmi"), Codigos<TpcteTrafegoMutuo>(TrafegoMutuoToStr, 2));
    IGUAIS(s.Valores("classDuto"), Codigos<TclassDuto>(classDutoToStr, 4));
    IGUAIS(s.Valores("tpContratacao"), Codigos<TtpContratacao>(tpContratacaoToStr, 4));
    IGUAIS(s.Valores("indNegociavel"), Codigos<TpcnindNegociavel>(indNegociavelToStr, 2));
    IGUAIS(s.Valores("tpFretamento"), Codigos<TtpFretamento>(tpFretamentoToStr, 3));
}

TEST_F(SchemasCTeTeste, GTVeECTeOS)
{
    IGUAIS(s.Valores("tpEspecie"), Codigos<TEspecie>(EspecieToStr, 4));
    IGUAIS(s.Valores("tpNumerario"), Codigos<TtpNumerario>(tpNumerarioToStr, 2));
    IGUAIS(s.Valores("tpComp"), Codigos<TtpComp>(tpCompToStr, 6));
}
