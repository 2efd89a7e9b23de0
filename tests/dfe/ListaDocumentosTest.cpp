/*
 * Checks the helpers that build and split save paths, the walk that cuts a text into documents,
 * and the list template that loads and saves them. For the list, ListaTeste hands ProximoDoc to
 * the loader, DocTeste keeps the text it is given, and its Gravar notes each save in the
 * ComponenteTeste behind the list. No document is written to disk: the tests read that record to
 * see which folder and name reached each item. The list holds a pointer to the component, so each
 * list test declares the component first.
 */
#include "dfe/ZIDeListaDocumentos.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// ---------------------------------------------------------------- file names

struct CasoNome {
    const char *nome;
    const char *pasta;
    const char *esperado;
};

class NomeArquivoCompleto : public ::testing::TestWithParam<CasoNome> {};

TEST_P(NomeArquivoCompleto, NomePastaDadaOuPadrao)
{
    const CasoNome &c = GetParam();
    int pedidasPasta = 0;
    // The default name and the default folder are passed as callbacks, so the helper can leave
    // either uncomputed. The folder callback counts its calls to show whether it was needed.
    const QString r = ListaDocumentos::NomeArquivoCompleto(
        QString::fromUtf8(c.nome), QString::fromUtf8(c.pasta), [] { return QStringLiteral("CHAVE-doc.xml"); },
        [&] {
            ++pedidasPasta;
            return QStringLiteral("/padrao/Doc/202601");
        });
    EXPECT_EQ(r, QString::fromUtf8(c.esperado));
    // The settings' folder is asked for only when neither the name nor the caller gives one.
    const bool semPasta = QString::fromUtf8(c.pasta).trimmed().isEmpty()
                          && !QString::fromUtf8(c.esperado).startsWith(QLatin1String("/outra"));
    // For "x.xml" with no folder the count must be 1; for "/outra/x.xml" with no folder it must be
    // 0, because the name already carries one.
    EXPECT_EQ(pedidasPasta, semPasta ? 1 : 0);
}

// A folder inside the name wins over the one passed in: "/outra/pasta/x.xml" ignores "/ignorada".
// Name and folder are trimmed first, so blanks count as empty, and "/dada" and "/dada/" give the
// same result.
INSTANTIATE_TEST_SUITE_P(
    ListaDocumentos, NomeArquivoCompleto,
    ::testing::Values(CasoNome{"", "", "/padrao/Doc/202601/CHAVE-doc.xml"},
                      CasoNome{"   ", "  ", "/padrao/Doc/202601/CHAVE-doc.xml"},
                      CasoNome{"x.xml", "", "/padrao/Doc/202601/x.xml"},
                      CasoNome{" x.xml ", "/dada", "/dada/x.xml"},
                      CasoNome{"x.xml", "/dada/", "/dada/x.xml"},
                      CasoNome{"", " /dada ", "/dada/CHAVE-doc.xml"},
                      CasoNome{"/outra/pasta/x.xml", "/ignorada", "/outra/pasta/x.xml"},
                      CasoNome{"/outra/x.xml", "", "/outra/x.xml"}));

TEST(ListaDocumentos, NomePelaChaveVazioSemChave)
{
    EXPECT_EQ(ListaDocumentos::NomePelaChave(QStringLiteral("3526"), QStringLiteral("-cte.xml")),
              QStringLiteral("3526-cte.xml"));
    // Without a key the result is empty, not the bare suffix "-cte.xml", so a caller can tell that
    // there is no name.
    EXPECT_EQ(ListaDocumentos::NomePelaChave(QString(), QStringLiteral("-cte.xml")), QString());
    EXPECT_EQ(ListaDocumentos::ComBarra(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(ListaDocumentos::ComBarra(QStringLiteral("/a/")), QStringLiteral("/a/"));
}

// ---------------------------------------------------------------- save path of a list

struct CasoCaminho {
    const char *caminho;
    const char *nome;
    const char *pasta;
};

class DividirCaminho : public ::testing::TestWithParam<CasoCaminho> {};

TEST_P(DividirCaminho, NomeEPasta)
{
    const CasoCaminho &c = GetParam();
    const ListaDocumentos::TCaminhoGravacao r = ListaDocumentos::DividirCaminho(QString::fromUtf8(c.caminho));
    EXPECT_EQ(r.nome, QString::fromUtf8(c.nome));
    EXPECT_EQ(r.pasta, QString::fromUtf8(c.pasta));
}

// Whatever follows the last slash is the name. The folder loses its final slash when a name
// follows ("/tmp/x/um.xml" gives "/tmp/x") but keeps it when none does ("/tmp/x/"), a difference
// the save tests below also see.
INSTANTIATE_TEST_SUITE_P(ListaDocumentos, DividirCaminho,
                         ::testing::Values(CasoCaminho{"", "", ""}, CasoCaminho{"um.xml", "um.xml", ""},
                                           CasoCaminho{"/tmp/x/um.xml", "um.xml", "/tmp/x"},
                                           CasoCaminho{"/tmp/x/", "", "/tmp/x/"}, CasoCaminho{"/", "", "/"},
                                           CasoCaminho{"rel/um.xml", "um.xml", "rel"}));

// ---------------------------------------------------------------- walking a text

// Documents "<d>...</d>", each optionally in an envelope "<p>...</p>" opened before it.
ListaDocumentos::TTrecho ProximoDoc(QStringView resto)
{
    // Without a closing tag there is no complete document, and the empty piece returned ends the
    // walk.
    const qsizetype fimDoc = resto.indexOf(QLatin1String("</d>"));
    if (fimDoc < 0)
        return {};
    const qsizetype abreEnvelope = resto.indexOf(QLatin1String("<p>"));
    // An envelope counts only if it opens before the document closes. In "<d>1</d><p><d>2</d></p>"
    // the first "</d>" is at 4 and "<p>" at 8, so that envelope belongs to the next document.
    if (abreEnvelope >= 0 && abreEnvelope < fimDoc) {
        const qsizetype fecha = resto.indexOf(QLatin1String("</p>"), fimDoc);
        // The piece runs past the envelope's closing tag, 4 being the length of "</p>". An
        // envelope that never closes falls through to the end of the document itself.
        if (fecha >= 0)
            return ListaDocumentos::TrechoAte(resto, fecha + 4);
    }
    return ListaDocumentos::TrechoAte(resto, fimDoc + 4);
}

struct CasoTexto {
    const char *nome;
    QString texto;
    std::vector<QString> documentos;
};

class Percorrer : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(Percorrer, DocumentosEmOrdem)
{
    std::vector<QString> lidos;
    // A QStringView owns no characters, so each piece is copied before it is kept.
    ListaDocumentos::Percorrer(GetParam().texto, ProximoDoc,
                               [&](QStringView d) { lidos.push_back(d.toString()); });
    EXPECT_EQ(lidos, GetParam().documentos);
}

// ProximoDoc reports only where a piece ends; the expected texts show that a BOM, spaces or stray
// text before the first tag are dropped by the walk. An unfinished last document is left out
// without an error.
INSTANTIATE_TEST_SUITE_P(
    ListaDocumentos, Percorrer,
    ::testing::Values(
        CasoTexto{"Vazio", QString(), {}},
        CasoTexto{"SemFechamento", QStringLiteral("<d>aberto"), {}},
        CasoTexto{"Um", QStringLiteral("<d>1</d>"), {QStringLiteral("<d>1</d>")}},
        CasoTexto{"BOMEEspacosAntes", QChar(0xFEFF) + QStringLiteral("  \n<d>1</d>"), {QStringLiteral("<d>1</d>")}},
        CasoTexto{"LixoAntesDoPrimeiro", QStringLiteral("lixo<d>1</d>"), {QStringLiteral("<d>1</d>")}},
        CasoTexto{"DoisComEspacos",
                  QStringLiteral("<d>1</d>\n  <d>2</d>  "),
                  {QStringLiteral("<d>1</d>"), QStringLiteral("<d>2</d>")}},
        CasoTexto{"EnvelopeESimples",
                  QStringLiteral("<p><d>1</d><r/></p><d>2</d>"),
                  {QStringLiteral("<p><d>1</d><r/></p>"), QStringLiteral("<d>2</d>")}},
        CasoTexto{"SimplesAntesDoEnvelope",
                  QStringLiteral("<d>1</d><p><d>2</d></p>"),
                  {QStringLiteral("<d>1</d>"), QStringLiteral("<p><d>2</d></p>")}},
        CasoTexto{"UltimoIncompletoFica", QStringLiteral("<d>1</d><d>2"), {QStringLiteral("<d>1</d>")}}),
    [](const ::testing::TestParamInfo<CasoTexto> &i) { return std::string(i.param.nome); });

// ---------------------------------------------------------------- the list

class ListaTeste;

// The error the list raises, built from its message like the families' errors.
struct ErroLista : std::runtime_error {
    // Stored as UTF-8, which is why the refusal test decodes what() with fromUtf8 before comparing
    // accented text.
    explicit ErroLista(const QString &m) : std::runtime_error(m.toStdString()) {}
};

struct ComponenteTeste {
    std::vector<QString> gravados;
    QString nomeQueFalha;
};

// The item type given to the list template. It keeps a reference to its list, so it must not be
// used after the list is gone.
class DocTeste
{
public:
    explicit DocTeste(ListaTeste &lista) : m_lista(lista) {}
    void Ler(const QString &xml)
    {
        // Throws before m_xml is set, so a refused text leaves the document unchanged.
        if (xml.contains(QLatin1String("ruim")))
            throw std::runtime_error("documento recusado");
        m_xml = xml;
    }
    // Defined after ListaTeste, because it calls Componente() and the list is still an incomplete
    // type here.
    bool Gravar(const QString &nome, const QString &pasta);
    QString Xml() const { return m_xml; }
    QString NomeArq() const { return m_nomeArq; }
    void setNomeArq(const QString &v) { m_nomeArq = v; }
    int gerado = 0;

private:
    ListaTeste &m_lista;
    QString m_xml, m_nomeArq;
};

class ListaTeste : public TZIDeListaDocumentos<DocTeste, ListaTeste, ComponenteTeste>
{
public:
    explicit ListaTeste(ComponenteTeste *c) : TZIDeListaDocumentos(c) {}
    bool Gravar(const QString &caminho, bool recusar)
    {
        // The template argument is the exception raised on a refusal, and "DOC" is the noun its
        // message uses.
        return GravarTodos<ErroLista>(
            caminho, [](DocTeste &d, const QString &nome, const QString &pasta) { return d.Gravar(nome, pasta); },
            recusar, QStringLiteral("DOC"));
    }
    bool Carregar(const QString &texto, bool gerar, const QString &arquivo = QString())
    {
        // Taken before loading, so DarNomeArquivo starts at the first new item: with 1 document
        // already there and 2 loaded, items 1 and 2 get the name. If loading throws, the naming is
        // not reached.
        const int antes = Count();
        const bool ok = CarregarTexto(
            texto, ProximoDoc, gerar, [](DocTeste &d, const QString &xml) { d.Ler(xml); },
            [](DocTeste &d) { ++d.gerado; });
        if (!arquivo.isEmpty())
            DarNomeArquivo(antes, arquivo);
        return ok;
    }
};

bool DocTeste::Gravar(const QString &nome, const QString &pasta)
{
    ComponenteTeste &c = m_lista.Componente();
    // Records "folder|name", with the XML taking the place of an empty name so that each document
    // stays recognisable.
    const QString alvo = pasta + QLatin1Char('|') + (nome.isEmpty() ? m_xml : nome);
    if (alvo == c.nomeQueFalha)
        return false;
    c.gravados.push_back(alvo);
    return true;
}

TEST(ListaDocumentos, AddItemsEIndiceForaDosLimites)
{
    ComponenteTeste comp;
    ListaTeste lista(&comp);
    DocTeste *a = lista.Add();
    DocTeste *b = lista.Add();
    EXPECT_EQ(lista.Count(), 2);
    // The pointer from the first Add still matches after the second, so growing the list does not
    // move its items.
    EXPECT_EQ(lista.Items(0), a);
    EXPECT_EQ(lista[1], b);
    EXPECT_THROW(lista.Items(2), std::out_of_range);
    EXPECT_THROW(lista.Items(-1), std::out_of_range);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

TEST(ListaDocumentos, CarregarTiraODocumentoRecusadoEMantemOsAnteriores)
{
    ComponenteTeste comp;
    ListaTeste lista(&comp);
    // The second text is refused: its item is removed, the third is not read, and the first stays.
    // Its count of 1 shows that generation runs document by document, not after the whole text is
    // loaded.
    EXPECT_THROW(lista.Carregar(QStringLiteral("<d>1</d><d>ruim</d><d>3</d>"), true), std::runtime_error);
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista[0]->Xml(), QStringLiteral("<d>1</d>"));
    EXPECT_EQ(lista[0]->gerado, 1);

    EXPECT_FALSE(ListaTeste(&comp).Carregar(QStringLiteral("<nada/>"), false));
    // The file name goes to the documents just loaded only.
    EXPECT_TRUE(lista.Carregar(QStringLiteral("<d>2</d><d>3</d>"), false, QStringLiteral("/x/a.xml")));
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista[0]->NomeArq(), QString());
    EXPECT_EQ(lista[1]->NomeArq(), QStringLiteral("/x/a.xml"));
    EXPECT_EQ(lista[2]->NomeArq(), QStringLiteral("/x/a.xml"));
    EXPECT_EQ(lista[2]->gerado, 0);
}

TEST(ListaDocumentos, UmNomeParaVariosRecusadoSemGravarNada)
{
    ComponenteTeste comp;
    ListaTeste lista(&comp);
    // With nothing to save there is no clash over the name, so the call succeeds even with the
    // refusal on.
    EXPECT_TRUE(lista.Gravar(QStringLiteral("/p/um.xml"), true)); // empty list
    ASSERT_TRUE(lista.Carregar(QStringLiteral("<d>1</d><d>2</d>"), false));
    try {
        lista.Gravar(QStringLiteral("/p/todos.xml"), true);
        FAIL() << "sem recusa";
    } catch (const ErroLista &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Não é possível gravar 2 DOC no mesmo arquivo \"todos.xml\". Informe apenas a pasta: "
                                 "cada DOC será gravado com o nome da sua chave."));
    }
    // The refusal comes before the first save, so no document is left half way through a batch.
    EXPECT_TRUE(comp.gravados.empty());

    // A folder alone: each under its own name.
    EXPECT_TRUE(lista.Gravar(QStringLiteral("/p/"), true));
    EXPECT_EQ(comp.gravados, (std::vector<QString>{QStringLiteral("/p/|<d>1</d>"), QStringLiteral("/p/|<d>2</d>")}));

    // Without the refusal every item takes the name given.
    comp.gravados.clear();
    EXPECT_TRUE(lista.Gravar(QStringLiteral("/p/todos.xml"), false));
    EXPECT_EQ(comp.gravados, (std::vector<QString>{QStringLiteral("/p|todos.xml"), QStringLiteral("/p|todos.xml")}));
}

TEST(ListaDocumentos, UmNomeParaUmSoDocumentoEPrimeiraFalhaPara)
{
    ComponenteTeste comp;
    ListaTeste lista(&comp);
    ASSERT_TRUE(lista.Carregar(QStringLiteral("<d>1</d>"), false));
    EXPECT_TRUE(lista.Gravar(QStringLiteral("/p/um.xml"), true));
    EXPECT_EQ(comp.gravados, std::vector<QString>{QStringLiteral("/p|um.xml")});

    ASSERT_TRUE(lista.Carregar(QStringLiteral("<d>2</d><d>3</d>"), false));
    comp.gravados.clear();
    // The list now holds three documents and the second one fails. The save stops there and
    // returns false; the first stays recorded and the third is not tried.
    comp.nomeQueFalha = QStringLiteral("/q/|<d>2</d>");
    EXPECT_FALSE(lista.Gravar(QStringLiteral("/q/"), true));
    EXPECT_EQ(comp.gravados, std::vector<QString>{QStringLiteral("/q/|<d>1</d>")});
}

} // namespace
