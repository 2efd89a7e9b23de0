#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// Flat push button that paints itself: a square or rounded face in one colour or
// a two-colour gradient, an optional picture stretched over it, a border, a dotted
// focus frame and a centred caption. Hover and pressed shades follow from the face
// colours (lighter by 50, darker by 20 per channel). Enter while focused clicks it;
// after a click an enabled button takes the focus (a handler that wants the focus
// elsewhere sets it once the click is over). Tab reaches it; a mouse press alone
// does not focus it.
//
// Colours: an invalid QColor is "the default colour" (no colour: for the gradient
// colours it means "no gradient"). CorBotao() and CorDestaque() are the system
// button-face and highlight colours.
class TQVBtn : public QWidget
{
    Q_OBJECT

public:
    enum TGradienteDirecao { gdVertical, gdHorizontal };

    explicit TQVBtn(QWidget *parent = nullptr);
    ~TQVBtn() override;

    static QColor CorBotao();
    static QColor CorDestaque();

    int Arredonda() const { return m_arredonda; }
    void setArredonda(int raio);
    QColor CorBorda() const { return m_corBorda; }
    void setCorBorda(const QColor &c);
    QColor CorFonteClick() const { return m_corFonteClick; }
    void setCorFonteClick(const QColor &c);
    QColor CorFundo() const { return m_corFundo; }
    void setCorFundo(const QColor &c);
    QColor CorFundoClick() const { return m_corFundoClick; }
    void setCorFundoClick(const QColor &c) { m_corFundoClick = c; }
    QColor CorFundoEntra() const { return m_corFundoEntra; }
    void setCorFundoEntra(const QColor &c) { m_corFundoEntra = c; }
    QColor CorFundoGradiente() const { return m_corFundoGradiente; }
    void setCorFundoGradiente(const QColor &c);
    QColor CorFundoGradienteClick() const { return m_corFundoGradienteClick; }
    void setCorFundoGradienteClick(const QColor &c) { m_corFundoGradienteClick = c; }
    QColor CorFundoGradienteEntra() const { return m_corFundoGradienteEntra; }
    void setCorFundoGradienteEntra(const QColor &c) { m_corFundoGradienteEntra = c; }
    TGradienteDirecao GradienteDirecao() const { return m_direcao; }
    void setGradienteDirecao(TGradienteDirecao d);
    QImage ImagemFundo() const { return m_imagem; }
    void setImagemFundo(const QImage &imagem) { m_imagem = imagem; update(); }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &texto) { m_caption = texto; update(); }

    // Internal state, readable for the screens' tests.
    QColor CorFoco() const { return m_corFoco; }
    bool Sobre() const { return m_sobre; }
    bool Pressionado() const { return m_pressionado; }
    bool Focado() const { return m_focado; }
    // The two colours the face is painted with now (the second invalid: solid).
    std::pair<QColor, QColor> CoresFace() const;
    // The rectangle the border is drawn on.
    QRect RetanguloBorda() const;

    void click();

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *ev) override;
    void focusInEvent(QFocusEvent *ev) override;
    void focusOutEvent(QFocusEvent *ev) override;
    void enterEvent(QEnterEvent *ev) override;
    void leaveEvent(QEvent *ev) override;
    void mousePressEvent(QMouseEvent *ev) override;
    void mouseReleaseEvent(QMouseEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void changeEvent(QEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    void aplicaRegiao();

    int m_arredonda = 0;
    QColor m_corBorda;
    QColor m_corFonteClick = Qt::white;
    QColor m_corFundo;
    QColor m_corFundoClick;
    QColor m_corFundoEntra = QColor(239, 251, 251);
    QColor m_corFundoGradiente;
    QColor m_corFundoGradienteClick;
    QColor m_corFundoGradienteEntra;
    TGradienteDirecao m_direcao = gdVertical;
    QImage m_imagem;
    QString m_caption;

    QColor m_corFoco;
    QColor m_corDesabilitado = Qt::white;
    QColor m_corGradienteDesabilitado = QColor(192, 192, 192);
    int m_escurece = 20;
    int m_clareia = 50;
    bool m_sobre = false;
    bool m_pressionado = false;
    bool m_focado = false;
};
