#pragma once

#include <cstdint>

class Ball;
class File;

// A ball's heat reservoir.
struct BallThermal {
    double expansion = 0.0; // linear thermal expansion coefficient
    double specificHeat = 0.0;
    double source = 0.0; // applied power
    double temperature = 0.0;
    uint8_t fixed = 0;
    // Not saved: the increment that "apply" or DURV applies next, and the one applied last.
    double increment = 0.0;
    double lastIncrement = 0.0;
    // Work value of the thermal step: the conductance sum while the time step is computed, the net
    // heat flow during the step, and the temperature change of the last step afterwards.
    double flow = 0.0;
    // Sum of the absolute heat flows of the last step.
    double powerScale = 0.0;

    // The temperature rises by the change and the ball's radius grows by (1 + expansion x change); its
    // density falls as its volume grows, so that the masses a run computes from the density stay.
    template <class AnyBall> void Warm(AnyBall &ball, double change) {
        temperature += change;
        const double volume = ball.Volume();
        ball.Radius() = WarmedRadius(ball.Radius(), change);
        ball.density *= volume / ball.Volume();
    }
    double WarmedRadius(double radius, double change) const { return radius * (1.0 + expansion * change); }
    // The source less the heat leaving through every active pipe of the ball.
    double NetPower(const Ball &ball) const;

    // 33 bytes: expansion, specific heat, source, temperature and the fixed flag.
    void Save(File &stream) const;
    void Restore(File &stream);
};

// The ball's reservoir temperature; 0 for a ball without a reservoir.
double BallTemperature(const Ball &ball);
