// Renders a small scene off-screen and checks chosen pixels of the frame.
#include "render_support.h"

using namespace eng;
using render_test::near;

namespace {

constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u;

}  // namespace

TEST(RenderScreenshot, RotatedScaledChildSpriteLayerAtOpacity150AndJapaneseLabel) {
    eng_test::TempDir dir;
    // 20 x 20 image: left half red, right half green.
    ASSERT_TRUE(render_test::writeImage(dir / "halves.png", 20, 20,
                                        [](int x, int) { return x < 10 ? kRed : kGreen; }));
    Scene* scene = render_test::offscreenScene(dir.path);

    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));

    // Parent rotated 30 and scaled 2; the child adds 15 degrees: 40 x 40 on screen, turned 45.
    Node* holder = Node::create();
    holder->setPosition(320, 700);
    holder->setRotation(30);
    holder->setScale(2);
    scene->addChild(holder);
    Sprite* sprite = Sprite::create("halves.png");
    ASSERT_EQ(sprite->getContentSize(), Size(20, 20));
    sprite->setRotation(15);
    holder->addChild(sprite);

    LayerColor* veil = LayerColor::create(Color4B(255, 255, 255, 150), 640, 200);
    veil->setPosition(0, 100);
    scene->addChild(veil);

    Label* label = Label::createWithTTF("日本語テスト", "fonts/Kazesawa-Regular.ttf", 48);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(320, 1000);
    scene->addChild(label);

    render_test::Frame f = render_test::drawFrame();
    render_test::keepScreenshot("render_scene.png");
    ASSERT_EQ(f.w, 640);
    ASSERT_EQ(f.h, 1136);

    // Rotation is clockwise: the image's right (green) half points down-right, its left up-left.
    EXPECT_TRUE(near(f.at(320 + 8.5f, 700 - 8.5f), 0, 255, 0));
    EXPECT_TRUE(near(f.at(320 - 8.5f, 700 + 8.5f), 255, 0, 0));
    // A diamond: the tips reach 28 points from the centre, the square's corners stay uncovered.
    EXPECT_TRUE(near(f.at(320.5f, 700 + 25.5f), 255, 0, 0));
    EXPECT_TRUE(near(f.at(320.5f, 700 - 25.5f), 0, 255, 0));
    EXPECT_TRUE(near(f.at(320 + 17.5f, 700 + 17.5f), 0, 0, 255));
    EXPECT_TRUE(near(f.at(320 - 17.5f, 700 - 17.5f), 0, 0, 255));
    EXPECT_TRUE(near(f.at(320.5f, 700 + 31.5f), 0, 0, 255));

    // White at 150 over blue.
    EXPECT_TRUE(near(f.at(100.5f, 200.5f), 150, 150, 255));
    EXPECT_TRUE(near(f.at(100.5f, 320.5f), 0, 0, 255));

    // The label: about 6 x 48 points, and yellow ink inside its box only.
    Size ls = label->getContentSize();
    EXPECT_NEAR(ls.width, 6 * 48, 12);
    EXPECT_GE(ls.height, 48);
    int yellow = 0;
    for (float y = 1000 - ls.height / 2; y < 1000 + ls.height / 2; y += 1)
        for (float x = 320 - ls.width / 2; x < 320 + ls.width / 2; x += 1)
            if (near(f.at(x, y), 255, 255, 0, 8)) ++yellow;
    EXPECT_GT(yellow, 1500);
    EXPECT_TRUE(near(f.at(320 - ls.width / 2 - 10, 1000), 0, 0, 255));
    EXPECT_TRUE(near(f.at(320, 1000 + ls.height / 2 + 10), 0, 0, 255));
}
