/*
 * Tests Revincular and Associado with two small structs that point at each other. A setter gives
 * Revincular its own field, the new partner, itself and the partner's getter and setter, so a call
 * on either side updates both links and frees any earlier partner. Neither side owns the other;
 * the destructors unlink by setting null.
 */
#include "dfe/ZIDeVinculo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct ErroTeste : std::runtime_error {
    explicit ErroTeste(const QString &m) : std::runtime_error(m.toStdString()) {}
};

// A component and a printout linked both ways, each side setting the link through
// Revincular as the families do.
struct Impressao;

struct Componente {
    Impressao *m_impressao = nullptr;
    Impressao *ImpressaoLigada() const { return m_impressao; }
    void SetImpressao(Impressao *i);
    // Without this the printout would keep a pointer to a destroyed component.
    ~Componente() { SetImpressao(nullptr); }
};

struct Impressao {
    Componente *m_componente = nullptr;
    Componente *ComponenteLigado() const { return m_componente; }
    void SetComponente(Componente *c)
    {
        Revincular(m_componente, c, this, &Componente::ImpressaoLigada, &Componente::SetImpressao);
    }
    ~Impressao() { SetComponente(nullptr); }
};

// Defined down here because it takes addresses of Impressao's members, which needs the complete
// type.
void Componente::SetImpressao(Impressao *i)
{
    Revincular(m_impressao, i, this, &Impressao::ComponenteLigado, &Impressao::SetComponente);
}

TEST(Vinculo, LigarDeQualquerLadoLigaOsDois)
{
    Componente c;
    Impressao i;
    c.SetImpressao(&i);
    EXPECT_EQ(i.ComponenteLigado(), &c);
    Componente c2;
    Impressao i2;
    i2.SetComponente(&c2);
    EXPECT_EQ(c2.ImpressaoLigada(), &i2);
}

TEST(Vinculo, TrocarDeParceiroSoltaOAnterior)
{
    Componente c;
    Impressao i1, i2;
    c.SetImpressao(&i1);
    c.SetImpressao(&i2);
    EXPECT_EQ(i1.ComponenteLigado(), nullptr);
    EXPECT_EQ(i2.ComponenteLigado(), &c);
    EXPECT_EQ(c.ImpressaoLigada(), &i2);
}

TEST(Vinculo, ParceiroTomadoPorOutroDeixaOPrimeiroSemEle)
{
    Componente c1, c2;
    Impressao i;
    c1.SetImpressao(&i);
    i.SetComponente(&c2);
    EXPECT_EQ(c1.ImpressaoLigada(), nullptr);
    EXPECT_EQ(c2.ImpressaoLigada(), &i);
    // The second component taking the printout away leaves the first alone too.
    Impressao j;
    c1.SetImpressao(&j);
    // Two old links break at once: c1 loses j, and i loses c2, which held it until now.
    c2.SetImpressao(&j);
    EXPECT_EQ(c1.ImpressaoLigada(), nullptr);
    EXPECT_EQ(i.ComponenteLigado(), nullptr);
    EXPECT_EQ(j.ComponenteLigado(), &c2);
}

TEST(Vinculo, DestruirUmLadoSoltaOOutro)
{
    Componente c;
    {
        Impressao i;
        c.SetImpressao(&i);
    }
    EXPECT_EQ(c.ImpressaoLigada(), nullptr);
    Impressao i;
    {
        Componente d;
        i.SetComponente(&d);
    }
    EXPECT_EQ(i.ComponenteLigado(), nullptr);
}

TEST(Vinculo, AssociadoSemParceiroLevantaOErroDaFamilia)
{
    Impressao *nenhuma = nullptr;
    try {
        Associado<ErroTeste>(nenhuma, QStringLiteral("DACTE"));
        FAIL() << "sem parceiro deveria levantar";
    } catch (const ErroTeste &e) {
        EXPECT_STREQ(e.what(), "Componente DACTE não associado.");
    }
    Impressao i;
    // With a partner present the same object comes back by reference, not a copy.
    EXPECT_EQ(&Associado<ErroTeste>(&i, QStringLiteral("DACTE")), &i);
}

} // namespace
