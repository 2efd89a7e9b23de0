/*
 * Loads a small form when it is activated, keeps it open until its boxes are stored, and gives
 * derived forms their labelled boxes. Activation runs Carregar and done() runs Gravar; m_carregado
 * and m_gravado decide whether a close still has something to store. Value boxes are reformatted
 * on leaving and read back through LeValor, which names a refused box by the caption Campo kept.
 */
#include "fiscal/FormItemNF.h"

#include "app/QVBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormItemNF::TFormItemNF(QWidget *parent, const QString &nome, const QString &titulo) : TQVPadrao(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // Carregar is pure virtual here, so it has to wait for the signal: during this constructor the
    // derived form does not exist yet.
    connect(this, &TQVPadrao::Ativado, this, [this] {
        m_carregado = Protegido([this] { Carregar(); });
    });
}

void TFormItemNF::done(int r)
{
    if (m_carregado && !m_gravado) {
        bool aceito = false;
        // `aceito` starts false, so a store that raises and one that refuses both return before
        // the base done() and the dialog stays open; m_gravado stays false and the next close
        // tries again.
        if (!Protegido([&] { aceito = Gravar(); }) || !aceito)
            return;
        m_gravado = true;
    }
    TQVPadrao::done(r);
}

QLineEdit *TFormItemNF::CaixaValor(const char *nome, int casas, int maximo)
{
    QLineEdit *e = KitTela::CaixaValor(this, QString::fromLatin1(nome), casas, maximo);
    // Leaving reformats through the exact decimal (an empty box is 0); a text that
    // is no number stays as typed, painted as wrong, and the save refuses it
    // naming the box (LeValor): it never shows 0 in its place.
    LigaSaida(e, [casas](QObject *s) {
        auto *caixa = static_cast<QLineEdit *>(s);
        const bool legivel = NumeroLegivel(caixa->text(), TipoNumero::Valor);
        MarcaErrado(caixa, !legivel);
        if (!legivel)
            return;
        MostraValor(caixa, Currency::parse(caixa->text().trimmed()), casas);
    });
    MostraValor(e, Currency(), casas);
    return e;
}

QLineEdit *TFormItemNF::CaixaTexto(const char *nome, int maximo)
{
    return KitTela::CaixaTexto(this, QString::fromLatin1(nome), maximo);
}

QComboBox *TFormItemNF::Lista(const char *nome, const TListaCodigos &itens, int indice)
{
    return KitTela::Lista(this, QString::fromLatin1(nome), itens, indice);
}

QCheckBox *TFormItemNF::Marca(const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, this);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

void TFormItemNF::Campo(QGridLayout *grade, int linha, int coluna, const QString &legenda, QWidget *controle,
                        int colunas)
{
    auto *l = new QLabel(legenda, grade->parentWidget());
    l->setBuddy(controle);
    // One logical row takes two grid rows: `linha` 1 puts the caption in row 2 and the control in
    // row 3.
    grade->addWidget(l, linha * 2, coluna, 1, colunas);
    grade->addWidget(controle, linha * 2 + 1, coluna, 1, colunas);
    NomeiaControle(controle, legenda);
}

QHBoxLayout *TFormItemNF::BotoesRegras(const QString &dica, std::function<void()> carregar, std::function<void()> limpar)
{
    auto *regras = KitTela::Botao(this, QStringLiteral("btnCarregarRegras"), QStringLiteral("Carregar Regras"),
                                  [carregar = std::move(carregar)] { Protegido(carregar); });
    if (!dica.isEmpty())
        regras->setToolTip(dica);
    auto *limpa = KitTela::Botao(this, QStringLiteral("btnLimpar"), QStringLiteral("Limpar"),
                                 [limpar = std::move(limpar)] { Protegido(limpar); });
    limpa->setToolTip(QStringLiteral("Limpa Campos"));
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(regras);
    linha->addWidget(limpa);
    return linha;
}

void TFormItemNF::MostraValor(QLineEdit *caixa, Currency valor, int casas)
{
    caixa->setText(valor.format(casas, false));
}

bool TFormItemNF::LeValor(QLineEdit *caixa, Currency &valor)
{
    // On a refusal `valor` keeps what the caller had in it.
    if (!ConfereNumeros({{caixa, Legenda(caixa), TipoNumero::Valor, true}}))
        return false;
    valor = Currency::parse(caixa->text().trimmed());
    return true;
}
